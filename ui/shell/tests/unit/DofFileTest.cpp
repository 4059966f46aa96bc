/*
 * These tests write options files into a temporary project folder and check the folders,
 * conditionals and switch values that ReadDofFile returns. They also check how DofFileOf names the
 * file and how ApplySwitches copies switches into the global CompilerOptions table. indexOf finds
 * a switch by its exact letter, so tests can look at single entries.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "engine/scanner/CompilerSymbols.h"
#include "shell/core/DofFile.h"

namespace {

namespace fs = std::filesystem;

class DofFileTest : public ::testing::Test {
  protected:
    // The project's folder, with a trailing "/".
    std::string folder() const { return folder_.path().toStdString() + "/"; }

    // Writes `text` as the options file of the project "Demo.dpr" and reads it.
    TDofOptions read(const std::string& text) {
        const std::string dof = DofFileOf(folder() + "Demo.dpr");
        // Binary mode keeps the "\r\n" of some cases unchanged, and the temporary stream is closed
        // at the end of the statement, before ReadDofFile opens the file.
        std::ofstream(dof, std::ios::binary) << text;
        return ReadDofFile(dof);
    }

    // The index of `letter` in the switch table (case counts).
    static std::size_t indexOf(char letter) {
        for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
            if (CompilerOptions[i].Letter == letter) return i;
        // Records the failure but returns index 0, so the test keeps running and reports its other
        // checks.
        ADD_FAILURE() << "no switch " << letter;
        return 0;
    }

  private:
    QTemporaryDir folder_;
};

TEST_F(DofFileTest, NamesTheProjectsOptionsFile) {
    EXPECT_EQ(DofFileOf("/p/My Project.dpr"), "/p/My Project.dof");
    // Only the file's extension is replaced or added; a dot in the folder name does not count as
    // one, so "/p.d/Demo" gives "/p.d/Demo.dof".
    EXPECT_EQ(DofFileOf("/p.d/Demo"), "/p.d/Demo.dof");
}

TEST_F(DofFileTest, MissingFileGivesTheDefaults) {
    const TDofOptions options = ReadDofFile(folder() + "Absent.dof");
    // With no file, the output folder is the project folder, the unit folder stays empty, and
    // every switch keeps its table default.
    EXPECT_EQ(options.OutputDir, folder());
    EXPECT_EQ(options.UnitOutputDir, "") << "not beside the sources";
    EXPECT_EQ(options.Conditionals, "");
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        EXPECT_EQ(options.Switches[i], CompilerOptions[i].Default) << CompilerOptions[i].Letter;
}

TEST_F(DofFileTest, FoldersAreReadRelativeToTheProject) {
    // folder() ends in "/", so the first parent_path only drops the empty last part and the second
    // gives the project folder's parent: "/tmp/x/" becomes "/tmp", so "..\bin" resolves to
    // "/tmp/bin/".
    const std::string parent = fs::path(folder()).parent_path().parent_path().string() + "/";
    const std::string longName(300, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string output;
        std::string units;
    };
    // Backslashes become slashes and a closing slash is added. Section and key names match
    // regardless of case. UnitOutputDir falls back to OutputDir, but an empty OutputDir stays
    // empty, and a key in another section is ignored.
    const Case cases[] = {
        {"backslashes, relative", "[Directories]\r\nOutputDir=..\\bin\r\nUnitOutputDir=dcu\r\n",
         parent + "bin/", folder() + "dcu/"},
        {"absolute, no separator", "[Directories]\nOutputDir=/opt/out\n", "/opt/out/", "/opt/out/"},
        {"empty stays empty", "[Directories]\nOutputDir=\n", "", ""},
        {"unit folder defaults to the output folder", "[directories]\noutputdir=out\\\n",
         folder() + "out/", folder() + "out/"},
        {"no length limit", "[Directories]\nOutputDir=" + longName + "\n",
         folder() + longName + "/", folder() + longName + "/"},
        {"other sections ignored", "[Other]\nOutputDir=elsewhere\n", folder(), ""},
    };
    for (const Case& c : cases) {
        const TDofOptions options = read(c.text);
        EXPECT_EQ(options.OutputDir, c.output) << c.name;
        EXPECT_EQ(options.UnitOutputDir, c.units) << c.name;
    }
}

TEST_F(DofFileTest, ReadsConditionalsAsWritten) {
    EXPECT_EQ(read("[Directories]\nConditionals=DEBUG;Trace\n").Conditionals, "DEBUG;Trace");
}

TEST_F(DofFileTest, SwitchLettersKeepTheirCase) {
    const TDofOptions options =
        read("[Compiler]\r\nH=0\r\nh=1\r\nr=1\r\nO=x\r\nW=1\r\nm=0\r\n[Linker]\r\nR=1\r\n");
    EXPECT_FALSE(options.Switches[indexOf('H')]) << "H=0 turns the default off";
    EXPECT_TRUE(options.Switches[indexOf('h')]);
    // Letters are matched with case, so r=1 does not set R, and R=1 under [Linker] counts for
    // nothing.
    EXPECT_FALSE(options.Switches[indexOf('R')]) << "r is not R, and R=1 of another section";
    // A value that is not a number leaves the switch at its default.
    EXPECT_EQ(options.Switches[indexOf('O')], CompilerOptions[indexOf('O')].Default)
        << "no number: the default";
    EXPECT_TRUE(options.Switches[indexOf('W')]);
    EXPECT_FALSE(options.Switches[indexOf('m')]);
}

TEST_F(DofFileTest, ApplySwitchesSetsTheTable) {
    const std::string before = GetOnOptionLetters();
    const TDofOptions options = read("[Compiler]\nR=1\nO=0\n");
    options.ApplySwitches();
    EXPECT_TRUE(CompilerOptions[indexOf('R')].Value);
    EXPECT_FALSE(CompilerOptions[indexOf('O')].Value);
    // Puts the global table back so that later tests see the letters that were on before.
    SetCompilerOptionFlags(before);
}

}  // namespace
