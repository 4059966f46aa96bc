/*
 * These tests check that MakeCompileCommand turns a source file with its folders, symbols and
 * build flag into compiler arguments, a result file and a working folder, and that
 * ArgumentsForSwitches maps the global switch letters to compiler options. The switch table is
 * process-wide, so the fixture saves the letters that are on, turns every switch off so each case
 * starts from the all-off list, and restores them afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scanner/CompilerSymbols.h"
#include "shell/core/CompileCommand.h"

namespace {

using Args = std::vector<std::string>;

// The switch arguments with every switch off, and with R and D on.
const Args kAllOff = {"-O-", "-Cr-", "-Ci-", "-Co-", "-Sa-", "-g-", "-Sy-", "-Sh-", "-Sj-"};
// R turns -Cr on and D turns -g on; every other entry keeps its trailing minus.
const Args kRangeAndDebug = {"-O-", "-Cr", "-Ci-", "-Co-", "-Sa-", "-g", "-Sy-", "-Sh-", "-Sj-"};

class CompileCommandTest : public ::testing::Test {
  protected:
    CompileCommandTest() : saved_(GetOnOptionLetters()) { SetCompilerOptionFlags(""); }
    ~CompileCommandTest() override { SetCompilerOptionFlags(saved_); }

    // Takes head by value and appends tail, so the shared constant lists are never changed.
    static Args join(Args head, const Args& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    }

  private:
    std::string saved_;
};

TEST_F(CompileCommandTest, TableOfFiles) {
    struct Case {
        const char* name;
        TCompileInput input;
        Args arguments;
        std::string result;
    };
    // As the cases show: a semicolon list of folders gives a -Fu and a -Fi for each folder, a
    // symbol list gives one -d per symbol, and the build-all flag adds -B before the file. Without
    // a unit folder, units go into "<output>/<project or file stem>.units/", and "/out" gains its
    // missing slash.
    const Case cases[] = {
        {"unit without DcuDir: the unit folder in the target folder",
         {"/src/Tools.pas", "", "", "", "/out/", "", false},
         join({"-Mdelphi", "/src/Tools.pas", "-FU/out/Tools.units/"}, kAllOff),
         "/out/Tools.units/Tools.ppu"},
        {"unit of a project: the project's unit folder",
         {"/src/Tools.pas", "", "", "", "/out", "/src/Demo.dpr", false},
         join({"-Mdelphi", "/src/Tools.pas", "-FU/out/Demo.units/"}, kAllOff),
         "/out/Demo.units/Tools.ppu"},
        {"unit with DcuDir",
         {"/src/Tools.pas", "", "/dcu/", "", "/out/", "", false},
         join({"-Mdelphi", "/src/Tools.pas", "-FU/dcu/"}, kAllOff),
         "/dcu/Tools.ppu"},
        {"program",
         {"/src/Demo.dpr", "", "", "", "/out/", "", false},
         join(join({"-Mdelphi", "/src/Demo.dpr", "-FU/out/Demo.units/"}, kAllOff),
              {"-o/out/Demo.exe"}),
         "/out/Demo.exe"},
        {"program built all again",
         {"/src/Demo.dpr", "", "", "", "/out/", "/src/Demo.dpr", true},
         join(join({"-Mdelphi", "-B", "/src/Demo.dpr", "-FU/out/Demo.units/"}, kAllOff),
              {"-o/out/Demo.exe"}),
         "/out/Demo.exe"},
        {"blanks in paths, two symbols",
         {"/my src/My Demo.dpr", "/lib one;/lib two", "/my dcu/", "DEBUG;TRACE", "/my out/", "",
          false},
         join(join({"-Mdelphi", "/my src/My Demo.dpr", "-Fu/lib one", "-Fi/lib one", "-Fu/lib two",
                    "-Fi/lib two", "-FU/my dcu/", "-dDEBUG", "-dTRACE"},
                   kAllOff),
              {"-o/my out/My Demo.exe"}),
         "/my out/My Demo.exe"},
    };
    for (const Case& c : cases) {
        const TCompileCommand command = MakeCompileCommand(c.input);
        EXPECT_TRUE(command.Buildable) << c.name;
        EXPECT_EQ(command.Arguments, c.arguments) << c.name;
        EXPECT_EQ(command.ResultFile, c.result) << c.name;
        // The working folder is the source's folder without a trailing slash: "/src/Demo.dpr"
        // gives "/src".
        EXPECT_EQ(command.WorkingFolder + "/",
                  c.input.FileName.substr(0, c.input.FileName.rfind('/') + 1))
            << c.name;
    }
}

TEST_F(CompileCommandTest, PackagesAreNotBuilt) {
    const TCompileCommand package =
        MakeCompileCommand({"/src/Pack.dpk", "", "", "", "/out/", "", false});
    EXPECT_FALSE(package.Buildable);
    EXPECT_TRUE(package.Arguments.empty());
    // The package extension maps to its result in lower case ("Pack.BPK" gives "Pack.bpl"), but
    // nothing is buildable and no arguments are produced.
    EXPECT_EQ(package.ResultFile, "/out/Pack.dpl");
    EXPECT_EQ(MakeCompileCommand({"/src/Pack.BPK", "", "", "", "/out/", "", false}).ResultFile,
              "/out/Pack.bpl");
}

TEST_F(CompileCommandTest, SwitchesOnPassTheirOption) {
    SetCompilerOptionFlags("RD");
    EXPECT_EQ(ArgumentsForSwitches(), kRangeAndDebug);
    SetCompilerOptionFlags("OAWURIQVBXTPHJDLYChm");
    // With every letter on, O gives -O2 rather than plain -O. The list still has nine entries, so
    // letters outside these switches add no arguments.
    EXPECT_EQ(ArgumentsForSwitches(),
              (Args{"-O2", "-Cr", "-Ci", "-Co", "-Sa", "-g", "-Sy", "-Sh", "-Sj"}));
}

}  // namespace
