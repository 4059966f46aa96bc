// The formatter settings a project row carries: taken from the engine, stored,
// and applied back.

#include <gtest/gtest.h>

#include "database/ProjectSettings.h"
#include "database/tests/support/DataTestSupport.h"

namespace {

// An engine whose every carried setting differs from the defaults.
struct TEngineState {
    // ref() hands out references to these members, so whatever TakeFromEngine or ApplyToEngine
    // writes lands here.
    TEngineOptions Options;
    std::string Symbols, Private, Shared;
    TEngineSettingsRef ref() { return {Options, Symbols, Private, Shared}; }
};

TEngineState ChangedEngine() {
    TEngineState e;
    auto& o = e.Options;
    o.ArrangeDecls = !o.ArrangeDecls;
    o.Columns = 132;
    o.CommentBeginEnd = !o.CommentBeginEnd;
    o.CommentLeft = !o.CommentLeft;
    o.Copyright = !o.Copyright;
    o.CopyrightText = "(c) Tester\r\nline two";
    o.EmptyStatements = !o.EmptyStatements;
    o.FuncInfo = !o.FuncInfo;
    o.Header = !o.Header;
    o.FHeader = !o.FHeader;
    o.IndentSize = 7;
    o.Label_in_separate_line = !o.Label_in_separate_line;
    o.Label_Unindent = !o.Label_Unindent;
    o.Format_Style = fs_modula2;
    o.Pascal_word_style = rw_lower;
    o.RenameIds = !o.RenameIds;
    e.Symbols = "DEBUG;TRACE";
    e.Private = "PrivateStrings";
    e.Shared = "SharedStrings";
    return e;
}

}  // namespace

TEST(ProjectSettings, EveryCarriedSettingMakesTheRoundTripThroughTheTable) {
    TTempDataFolder folder;
    auto changed = ChangedEngine();
    {
        const auto data = OpenData(folder);
        TRecord row = data->NewProjectRow();
        row.set("ProjectFile", "/work/app.dpr");
        // The row is written in one store, which is destroyed at the closing brace, and then read
        // from a newly opened store. The comparison therefore covers what was on disk, not an
        // object in memory.
        TProjectSettings::TakeFromEngine(changed.ref(), row);
        data->AddProject(row);
    }
    TEngineState fresh;
    TProjectSettings::ApplyToEngine(*OpenData(folder)->FindProjectByFile("/work/app.dpr"),
                                    fresh.ref());

    EXPECT_EQ(fresh.Options, changed.Options);
    EXPECT_EQ(fresh.Symbols, changed.Symbols);
    EXPECT_EQ(fresh.Private, changed.Private);
    EXPECT_EQ(fresh.Shared, changed.Shared);
}

TEST(ProjectSettings, KeepEmptyLinesIsTakenButNeverApplied) {
    TEngineState engine;
    engine.Options.Keep_EmptyLines = 0;
    TRecord row;
    TProjectSettings::TakeFromEngine(engine.ref(), row);
    EXPECT_EQ(row.boolean("KeepEmptyLines"), false);

    // The row now says true, yet Keep_EmptyLines stays 0: the column is written by TakeFromEngine
    // but read by no one.
    row.setBool("KeepEmptyLines", true);
    TProjectSettings::ApplyToEngine(row, engine.ref());
    EXPECT_EQ(engine.Options.Keep_EmptyLines, 0);
}

TEST(ProjectSettings, EmptyColumnsLeaveTheEngineButSymbolsAreAlwaysCopied) {
    auto engine = ChangedEngine();
    const auto before = engine.Options;
    TRecord row;
    row.set("CopyrightText", "");
    row.set("DataModShared", "");
    row.set("FormatStyle", std::int64_t{99});  // a layout style the engine does not know

    // Empty text columns and the unknown style 99 leave every option and the shared module as they
    // were. CompilerSyms is absent from the row, yet Symbols is overwritten with "".
    TProjectSettings::ApplyToEngine(row, engine.ref());

    EXPECT_EQ(engine.Options, before);
    EXPECT_EQ(engine.Shared, "SharedStrings");
    EXPECT_EQ(engine.Symbols, "");
}
