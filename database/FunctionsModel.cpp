/*
 * Table model of one project's routine-metrics columns, whose rows are reloaded from the data
 * module.
 */
#include "database/FunctionsModel.h"

#include "database/WK_Data.h"

TFunctionsModel::TFunctionsModel(const TDataTexts& texts, QObject* parent)
    : TRecordTableModel({"Module", "FuncName", "FuncDate", "FuncCRC", "Programmer", "Cyclomatic",
                         "LOC", "Nesting", "Comments"},
                        texts, parent) {}

void TFunctionsModel::reload(TWK_Data& data, std::int32_t projectID) {
    // -1 clears the list without querying.
    setRows(projectID == -1 ? std::vector<TRecord>{} : data.Routines(projectID));
}
