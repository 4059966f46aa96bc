// Where projects go in the results folder: a project's run data (branch-name
// file, runtime unit, program, result files) lies beside its copy, so the
// results folder itself holds the projects of one source folder at most, and
// a second project of one folder gets a place of its own; a
// sub-folder exists before a parse writes into it; a copy that an earlier
// version left beside another folder's project opens from its source.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ResultsPlace.h"
#include "engine/SafeFile.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

class ResultsPlace : public ::testing::Test {
  protected:
    void SetUp() override { InitScannerGlobals(Folder.Path()); }

    // The source `path` below the test's sources folder.
    std::string Source(const std::string& path) const {
        const std::string file = Folder / ("src/" + path);
        WriteTextFile(file, "program p;\nbegin\nend.\n");
        return file;
    }
    // Puts the output of `source` in place as a parse does: the place is
    // claimed, then the file is written.
    static std::string Place(const std::string& source) {
        const std::string output = ResultsFileOf(source, true);
        WriteTextFile(output, "output\n");
        return output;
    }

    TTempFolder Folder;
};

}  // namespace

TEST_F(ResultsPlace, TheResultsFolderItselfHoldsTheProjectsOfOneFolder) {
    struct TCase {
        const char* Source;
        const char* Output;  // below the results folder
    };
    const TCase kCases[] = {
        {"one/First.dpr", "First.dpr"},
        {"one/Second.dpr", "Second/Second.dpr"},  // the same folder: a place of its own
        {"one/Unit1.pas", "Unit1.pas"},
        {"two/Third.dpr", "two/Third.dpr"},  // another folder: a sub-folder of its own
        {"two/Unit2.pas", "two/Unit2.pas"},  // and its units with it
        {"three/Lib.pas", "Lib.pas"},        // a unit has no run data of its own
        {"one/First.dpr", "First.dpr"},      // placed again: where it is
        {"one/Second.dpr", "Second/Second.dpr"},
    };
    for (const TCase& c : kCases)
        EXPECT_EQ(Place(Source(c.Source)), ResultsDir + c.Output) << c.Source;
}

// While a project with a place of its own is the current one, the units of its
// source folder go beside it; a unit of another folder, and any unit while
// another project is current, goes where that folder's outputs go.
TEST_F(ResultsPlace, TheUnitsOfAProjectWithAPlaceOfItsOwnGoBesideIt) {
    Place(Source("one/First.dpr"));
    const std::string second = Place(Source("one/Second.dpr"));
    ASSERT_EQ(second, ResultsDir + "Second/Second.dpr");
    struct TCase {
        std::string Project;  // the current project's copy
        const char* Source;
        const char* Output;
    };
    const TCase kCases[] = {
        {second, "one/Shared.pas", "Second/Shared.pas"},
        {second, "three/Lib.pas", "Lib.pas"},
        {ResultsDir + "First.dpr", "one/Shared.pas", "Shared.pas"},
        {"", "one/Shared.pas", "Shared.pas"},
        {second, "one/Shared.pas", "Second/Shared.pas"},
    };
    for (const TCase& c : kCases) {
        SetResultsProject(c.Project);
        EXPECT_EQ(Place(Source(c.Source)), ResultsDir + c.Output) << c.Project << " " << c.Source;
    }
    SetResultsProject({});
    EXPECT_EQ(ReadWholeFile(ResultsDir + "Second/.project"), Source("one/Second.dpr") + "\n");
}

TEST_F(ResultsPlace, ASubFolderIsMadeWhenTheOutputIsClaimed) {
    Place(Source("one/demo.dpr"));
    const std::string other = Source("two/demo.dpr");
    const std::string output = ResultsFileOf(other, false);
    const fs::path folder = fs::path(output).parent_path();
    EXPECT_FALSE(fs::exists(folder)) << "looking makes nothing";
    EXPECT_EQ(ResultsFileOf(other, true), output);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ResultsFileOf(other, false), output) << "the folder stands for its source folder";
    EXPECT_EQ(ResultsFileOf(Source("two/Unit2.pas"), false), (folder / "Unit2.pas").string());
}

TEST_F(ResultsPlace, ACopyBesideAnotherFoldersProjectOpensFromItsSource) {
    const std::string source = Source("one/First.dpr");
    const std::string copy = Place(source);
    EXPECT_EQ(ProjectToOpen(copy), copy) << "alone in the results folder";

    // What an earlier version left: another folder's project beside it.
    const std::string other = Source("two/Other.dpr");
    WriteTextFile(ResultsDir + "Other.dpr", "output\n");
    WriteTextFile(ResultsDir + ".sources",
                  ReadWholeFile(ResultsDir + ".sources") + "Other.dpr\t" + other + "\n");
    EXPECT_EQ(ProjectToOpen(copy), source);
    EXPECT_EQ(ProjectToOpen(source), source);
    EXPECT_EQ(ResultsFileOf(source, false), ResultsDir + "one/First.dpr")
        << "the source gets a place of its own";

    fs::remove(source);
    EXPECT_EQ(ProjectToOpen(copy), copy) << "without its source the copy is opened as it is";
}

namespace {

// Whether another process could take the results folder now: a child tries
// the lock without waiting and tells by its exit code.
bool AnotherProcessCouldHoldTheFolder() {
    const pid_t child = ::fork();
    if (child == 0) {
        const int folder = ::open(ResultsDir.c_str(), O_RDONLY | O_DIRECTORY);
        ::_exit(folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The guard keeps other processes out until its last nested guard ends, and
// the guards of one process never wait for each other.
TEST_F(ResultsPlace, TheFolderIsHeldAgainstOtherProcessesWhileAGuardLives) {
    EXPECT_TRUE(AnotherProcessCouldHoldTheFolder());
    {
        const TResultsFolderGuard outer;
        EXPECT_FALSE(AnotherProcessCouldHoldTheFolder());
        {
            const TResultsFolderGuard inner;
            EXPECT_FALSE(AnotherProcessCouldHoldTheFolder());
        }
        EXPECT_FALSE(AnotherProcessCouldHoldTheFolder()) << "the outer guard still holds it";
    }
    EXPECT_TRUE(AnotherProcessCouldHoldTheFolder());
}

// Another holder of the folder (here a second open of it, which flock treats
// as another process's) makes a writer wait a bounded time, then fail with
// the holder's process; the folder is free for the next writer afterwards.
TEST_F(ResultsPlace, AWaitForAFolderHeldElsewhereEndsAndNamesTheHolder) {
    const int held = ::open(ResultsDir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    std::string failure;
    try {
        const TResultsFolderGuard guard;
    } catch (const std::runtime_error& error) {
        failure = error.what();
    }
    EXPECT_NE(failure.find("is in use by process " + std::to_string(::getpid())), std::string::npos)
        << failure;
    ::close(held);
    EXPECT_NO_THROW(const TResultsFolderGuard guard);
    EXPECT_TRUE(AnotherProcessCouldHoldTheFolder()) << "the failed guard let nothing behind";
}

// Names are bytes: every byte a name may hold comes back from the record as
// it went in, and a record an earlier version wrote (one "name<TAB>source"
// line each) reads as it did then.
TEST(SourcesRecordText, EveryByteOfANameSurvivesAndOldRecordsStillRead) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '/') everyByte += char(byte);
    const TSourcesRecords records = {
        {"new\nline.pas", "/w/new\nline.pas"},
        {"tab\tcr\r.pas", "/w/tab\tcr\r.pas"},
        {"back\\slash\\n.pas", "/w/back\\slash\\n.pas"},
        {everyByte, "/w/" + everyByte},
        {"", ""},
    };
    EXPECT_EQ(DecodeSourcesRecord(EncodeSourcesRecord(records)), records);
    const std::string old =
        "u.pas\t/src/u.pas\nback\\n.pas\t/src/back\\n.pas\nno tab\nP.dpr\t/a\tb";
    const TSourcesRecords oldRecords = {
        {"u.pas", "/src/u.pas"}, {"back\\n.pas", "/src/back\\n.pas"}, {"P.dpr", "/a\tb"}};
    EXPECT_EQ(DecodeSourcesRecord(old), oldRecords);
}
