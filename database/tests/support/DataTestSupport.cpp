/*
 * Builds a data module on a test folder and reads a table file through an SQLite connection of its
 * own, so a test can check what was really written and not only what the module reports.
 */
#include "database/tests/support/DataTestSupport.h"

#include "database/SqliteConnection.h"

std::unique_ptr<TWK_Data> OpenData(const TTempDataFolder& folder, bool serverMode,
                                   const TDataTexts& texts) {
    TDataSetup setup;
    setup.DataDir = folder.path();
    setup.ServerMode = serverMode;
    setup.UserNameLong = "Tester";
    setup.Texts = texts;
    auto data = std::make_unique<TWK_Data>(setup);
    // The lookup is opened before the module is handed out, so each test starts with it ready.
    data->OpenLookup();
    return data;
}

std::vector<std::string> QueryFile(const std::string& path, const std::string& sql) {
    TSqliteConnection db(path, false);
    TSqliteStatement query(db.handle(), sql);
    std::vector<std::string> rows;
    while (query.step()) {
        std::string row;
        for (int i = 0; i < query.columnCount(); ++i) {
            // A separator goes before every column but the first, so the columns 17, null and "x"
            // give "17|<null>|x".
            if (i) row += '|';
            row += query.isNull(i) ? std::string("<null>") : query.text(i);
        }
        rows.push_back(row);
    }
    return rows;
}
