#pragma once
// Pieces shared by the database tests: a data module on a fresh folder, and a
// look at a table file through a connection of its own.

#include <memory>
#include <string>
#include <vector>

#include "database/WK_Data.h"
#include "database/tests/support/TempDataFolder.h"

// Opens the data module (lookup included) on `folder` as the user "Tester".
std::unique_ptr<TWK_Data> OpenData(const TTempDataFolder& folder, bool serverMode = false,
                                   const TDataTexts& texts = TDataTexts::English());

// The rows of `sql` run on the table file `path` alone, each row's columns
// joined by "|" (null shows as "<null>").
std::vector<std::string> QueryFile(const std::string& path, const std::string& sql);
