/*
 * Tests MenuStateRules, which turns what is open (a file, a project and its file, server mode)
 * into enabled states for named menu items. rulesFor collects these rules into a map and reports
 * any item governed twice. GetTargetDir picks the output folder from a named folder, the project's
 * folder or the results folder.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "shell/core/MenuState.h"

namespace {

// Duplicates are flagged here because the map would keep only the last value and hide two rules
// that disagree.
std::map<std::string, bool> rulesFor(const TOpenState& state) {
    std::map<std::string, bool> rules;
    for (const auto& [item, enabled] : MenuStateRules(state)) {
        EXPECT_FALSE(rules.contains(item)) << item << " governed twice";
        rules[item] = enabled;
    }
    return rules;
}

TEST(MenuState, EnablesByWhatIsOpen) {
    struct Case {
        const char* name;
        bool file;
        bool project;
        const char* currentFile;
        // item -> expected state
        std::map<std::string, bool> expected;
    };
    // Only the listed items are checked. Run, BuildAllRun and RunParameters need a program
    // project: "/p/Demo.DPR" in capitals counts, and "/p/lib.dpk" does not.
    const Case cases[] = {
        {"nothing open",
         false,
         false,
         "",
         {{"Save1", false},
          {"Format1", false},
          {"CompileProject1", false},
          {"Run2", false},
          {"CloseAll1", false},
          {"CallGraph1", false}}},
        {"a file",
         true,
         false,
         "",
         {{"Save1", true},
          {"Format1", true},
          {"Compile1", true},
          {"PasteAs1", true},
          {"CompileProject1", false},
          {"Run2", false},
          {"CloseAll1", true}}},
        {"a library project",
         false,
         true,
         "/p/lib.dpk",
         {{"Format1", false},
          {"CompileProject1", true},
          {"ImportResults1", true},
          {"BuildAllRun1", false},
          {"Run2", false},
          {"RunParameters1", false},
          {"CloseAll1", true}}},
        {"a program project",
         false,
         true,
         "/p/Demo.DPR",
         {{"CompileProject1", true},
          {"BuildAllRun1", true},
          {"Run2", true},
          {"RunParameters1", true},
          {"Save1", false}}},
    };
    for (const Case& c : cases) {
        TOpenState state;
        state.FileOpen = c.file;
        state.ProjectOpen = c.project;
        state.CurrentFile = c.currentFile;
        const auto rules = rulesFor(state);
        for (const auto& [item, enabled] : c.expected) {
            // ASSERT before at(), because at() throws for an item that no rule governs.
            ASSERT_TRUE(rules.contains(item)) << c.name << ": " << item;
            EXPECT_EQ(rules.at(item), enabled) << c.name << ": " << item;
        }
    }
}

TEST(MenuState, ServerModeGovernsNoItem) {
    TOpenState state;
    state.ServerMode = true;
    state.FileOpen = state.ProjectOpen = true;
    state.CurrentFile = "/p/a.dpr";
    // In server mode the rule list is empty even with a file and a project open.
    EXPECT_TRUE(MenuStateRules(state).empty());
}

TEST(MenuState, TargetDir) {
    // A named folder wins whatever the flag, gets a closing slash, and is tidied when it exists
    // ("/tmp/../tmp/" gives "/tmp/"). With no folder, true gives the project file's folder and
    // false gives the results folder plus a slash.
    EXPECT_EQ(GetTargetDir("/no/such/out", true, "/p/a.dpr", "/r/"), "/no/such/out/")
        << "a folder without a canonical form keeps its own";
    EXPECT_EQ(GetTargetDir("/tmp/../tmp/", false, "/p/a.dpr", "/r/"), "/tmp/");
    EXPECT_EQ(GetTargetDir("", true, "/p/q/a.dpr", "/r/"), "/p/q/");
    EXPECT_EQ(GetTargetDir("", false, "/p/q/a.dpr", "/r/results"), "/r/results/");
}

}  // namespace
