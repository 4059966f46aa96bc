#pragma once
// The projects list: name, project file, creator and day created, one row per
// project, in project-file order until the user sorts.

#include <cstdint>

#include "database/RecordTableModel.h"

class TWK_Data;

class TProjectsModel : public TRecordTableModel {
    Q_OBJECT
  public:
    explicit TProjectsModel(const TDataTexts& texts, QObject* parent = nullptr);

    // Re-reads the rows (after a post of this or another instance).
    void reload(TWK_Data& data);
    std::int32_t projectID(int row) const;
};
