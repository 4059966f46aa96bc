/*
 * Shows the projects table through TRecordTableModel; reload hands it the rows answered by
 * TWK_Data::Projects().
 */
#include "database/ProjectsModel.h"

#include "database/WK_Data.h"

TProjectsModel::TProjectsModel(const TDataTexts& texts, QObject* parent)
    : TRecordTableModel({"Project", "ProjectFile", "Creator", "Created"}, texts, parent) {}

void TProjectsModel::reload(TWK_Data& data) {
    setRows(data.Projects());
}

std::int32_t TProjectsModel::projectID(int row) const {
    // Answers -1 when the row has no integer ID.
    return static_cast<std::int32_t>(record(row).integer("ID").value_or(-1));
}
