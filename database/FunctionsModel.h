#pragma once
// The routine-metrics list of one project: unit, routine, day, checksum,
// programmer, complexity, lines, nesting and comment share, in key order until
// the user sorts.

#include <cstdint>

#include "database/RecordTableModel.h"

class TWK_Data;

class TFunctionsModel : public TRecordTableModel {
    Q_OBJECT
  public:
    explicit TFunctionsModel(const TDataTexts& texts, QObject* parent = nullptr);

    // Re-reads the routines of `projectID` (none for -1).
    void reload(TWK_Data& data, std::int32_t projectID);
};
