// The parse driver: where the output goes, what is written and kept when a
// parse succeeds or fails, include outputs, line breaks and the hosts it calls.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "engine/LineBreaks.h"
#include "engine/PasPPrint.h"
#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

// The echo grammar's result for this one-line unit is kFormattedUnit: broken into lines and
// indented, with no trailing line break.
const std::string kUnit = "unit u; begin a; end.\n";
// The echo grammar ends the text at its last token.
const std::string kFormattedUnit = "unit u;\nbegin\n  a;\nend.";
// The echo grammar reports the token error with an "Echo error" warning at its line, so this unit
// always makes the parse fail.
const std::string kBadUnit = "unit u; begin error; end.\n";

// Each test gets a fresh folder, dictionary, recorders and engine. Engine is declared last, so C++
// destroys it before the recorders and folder it points at.
class ParseDriver : public ::testing::Test {
  protected:
    // The scanner globals are set to the test's folder first, then the echo grammar and recording
    // hosts are wired in, so the tests can check calls made to the project and include-reload
    // hosts.
    void SetUp() override {
        InitScannerGlobals(Folder.Path());
        UseEchoGrammar(Engine, Warnings);
        Engine.ProjectHost = &Project;
        Engine.IncludeReload = &Reloads;
    }

    // Writes `content` as `name` below the sources folder.
    std::string Source(const std::string& name, const std::string& content) {
        const std::string file = Folder / ("src/" + name);
        WriteTextFile(file, content);
        return file;
    }
    // Returns the engine's own result: true when a formatted output was written, false after
    // errors, a stop or a collecting run.
    bool Parse(const std::string& file) {
        Engine.SetFileName(file);
        return Engine.ParserExecute();
    }
    // Plain string concatenation, with no separator added between ResultsDir and the name.
    std::string Results(const std::string& name) const { return ResultsDir + name; }
    std::string LastWarning() const {
        // An empty string when nothing was recorded, so a comparison fails instead of reading past
        // the end.
        return Warnings.Lines.empty() ? std::string() : Warnings.Lines.back().first;
    }
    // Every file below the test's folder, for "nothing was written" checks.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Folder.Path()))
            if (entry.is_regular_file()) files.push_back(entry.path().string());
        // Sorted, so two snapshots compare equal whatever order the directory walk takes.
        std::sort(files.begin(), files.end());
        return files;
    }

    TTempFolder Folder;
    TScopedDictionary Dictionary;
    TRecordingWarningList Warnings;
    TRecordingProjectHost Project;
    TRecordingIncludeReload Reloads;
    TPasPPrint Engine;
};

// Without OverwritePAS, the source is left unchanged and the output goes under the same name in
// the results folder. The .dfm beside the source is copied along, and the project host is asked to
// point its entry at the new path.
TEST_F(ParseDriver, OutputGoesToTheResultsFolderAndTheProjectFollows) {
    const std::string unit = Source("unit1.pas", kUnit);
    Source("unit1.dfm", "object Form1: TForm1 end");
    ASSERT_TRUE(Parse(unit)) << Warnings.AllText();
    EXPECT_EQ(Engine.OutFile, Results("unit1.pas"));
    EXPECT_EQ(Engine.SourceFolder, Folder / "src/");
    EXPECT_EQ(ReadTextFile(Engine.OutFile), kFormattedUnit);
    EXPECT_EQ(ReadTextFile(unit), kUnit) << "the source is left alone";
    EXPECT_EQ(ReadTextFile(Results("unit1.dfm")), "object Form1: TForm1 end");
    // No .pp first-pass file is left behind in the results folder.
    EXPECT_FALSE(FileExists(Results("unit1.pp")));
    EXPECT_FALSE(FileExists(Results("unit1.bak"))) << "there was no output to back up";
    EXPECT_EQ(Project.Calls,
              std::vector<std::string>{"UpdateDprEntry " + unit + " -> " + Results("unit1.pas")});
}

// A .dpr source is the project itself, so the host moves the project to the output instead of
// updating one entry.
TEST_F(ParseDriver, AProjectFileMovesTheProject) {
    ASSERT_TRUE(Parse(Source("proj.dpr", "program proj; begin end.\n")));
    EXPECT_EQ(Project.Calls, std::vector<std::string>{"MoveProjectTo " + Results("proj.dpr")});
}

// A file already in the results folder is its own output, so SourceFolder stays empty. Its
// previous text becomes unit1.bak, and the project host is not called.
TEST_F(ParseDriver, AFileInTheResultsFolderIsFormattedInPlace) {
    const std::string file = Results("unit1.pas");
    WriteTextFile(file, kUnit);
    ASSERT_TRUE(Parse(file));
    EXPECT_EQ(Engine.OutFile, file);
    EXPECT_TRUE(Engine.SourceFolder.empty());
    EXPECT_EQ(ReadTextFile(file), kFormattedUnit);
    EXPECT_EQ(ReadTextFile(Results("unit1.bak")), kUnit);
    EXPECT_TRUE(Project.Calls.empty());
}

// Run one writes unit one with nothing to back up. Run two backs up unit one. Run three replaces
// that backup with unit two.
TEST_F(ParseDriver, EachRunBacksUpThePreviousOutput) {
    const std::string unit = Source("unit1.pas", "unit one;\n");
    ASSERT_TRUE(Parse(unit));
    Source("unit1.pas", "unit two;\n");
    ASSERT_TRUE(Parse(unit));
    EXPECT_EQ(ReadTextFile(Results("unit1.bak")), "unit one;\n");
    Source("unit1.pas", "unit three;\n");
    ASSERT_TRUE(Parse(unit));
    EXPECT_EQ(ReadTextFile(Results("unit1.bak")), "unit two;\n") << "an older backup is replaced";
    EXPECT_EQ(ReadTextFile(Results("unit1.pas")), "unit three;\n");
}

TEST_F(ParseDriver, OverwritingKeepsTheSourceAsItsBackup) {
    // With OverwritePAS, the output replaces the source itself, and the old source becomes
    // unit1.bak in the same folder.
    Engine.Options.OverwritePAS = true;
    const std::string unit = Source("unit1.pas", kUnit);
    // An unusual mode, so the later permission check can tell a copied mode from a default one.
    chmod(unit.c_str(), 0640);
    ASSERT_TRUE(Parse(unit));
    EXPECT_EQ(Engine.OutFile, unit);
    EXPECT_EQ(ReadTextFile(unit), kFormattedUnit);
    EXPECT_EQ(ReadTextFile(Folder / "src/unit1.bak"), kUnit);
    EXPECT_FALSE(FileExists(Folder / "src/unit1.pp"));
    EXPECT_EQ(fs::status(unit).permissions() & fs::perms::all, fs::perms(0640))
        << "the new file keeps the old one's permissions";
    EXPECT_TRUE(Project.Calls.empty());
}

// For a .pp source, the test checks that no unit1.pp.pp appears, both after success and after a
// failed parse that leaves the source as it was.
TEST_F(ParseDriver, AFreePascalSourceIsNeverTheFirstPassFile) {
    Engine.Options.OverwritePAS = true;
    const std::string unit = Source("unit1.pp", kUnit);
    ASSERT_TRUE(Parse(unit));
    EXPECT_EQ(ReadTextFile(unit), kFormattedUnit);
    EXPECT_EQ(ReadTextFile(Folder / "src/unit1.bak"), kUnit);
    EXPECT_FALSE(FileExists(unit + ".pp"));

    Source("unit1.pp", kBadUnit);
    EXPECT_FALSE(Parse(unit));
    EXPECT_EQ(ReadTextFile(unit), kBadUnit) << "a failed parse leaves the source as it was";
    EXPECT_FALSE(FileExists(unit + ".pp")) << "a failed parse writes nothing beside the source";
}

// A sibling named unit1.pp is never overwritten or used as a working file, whether the parse of
// unit1.pas fails or succeeds.
TEST_F(ParseDriver, AFreePascalSourceBesideTheUnitIsNeverTheFirstPassFile) {
    Engine.Options.OverwritePAS = true;
    const std::string sibling = Source("unit1.pp", "unit other;\n");
    const std::string unit = Source("unit1.pas", kBadUnit);
    EXPECT_FALSE(Parse(unit));
    EXPECT_EQ(ReadTextFile(sibling), "unit other;\n");
    EXPECT_FALSE(FileExists(unit + ".pp"));
    Source("unit1.pas", kUnit);
    EXPECT_TRUE(Parse(unit));
    EXPECT_EQ(ReadTextFile(sibling), "unit other;\n");
    EXPECT_FALSE(FileExists(unit + ".pp"));
}

// An older backup exists and every file is snapshotted. The failing parse must leave the snapshot
// equal, count one error and report it as "file, line: message".
TEST_F(ParseDriver, NothingIsRewrittenAfterAnError) {
    Engine.Options.OverwritePAS = true;
    const std::string unit = Source("unit1.pas", kBadUnit);
    const std::string backup = Source("unit1.bak", "older backup");
    const std::vector<std::string> before = AllFiles();
    EXPECT_FALSE(Parse(unit));
    EXPECT_EQ(Engine.ErrorCount(), 1);
    EXPECT_EQ(ReadTextFile(unit), kBadUnit);
    EXPECT_EQ(ReadTextFile(backup), "older backup");
    EXPECT_EQ(AllFiles(), before) << "no first-pass text is left anywhere";
    EXPECT_EQ(LastWarning(), unit + ", 1: Echo error");
}

// Twenty errors are all reported and the parse simply returns false. A twenty-first error is
// reported, then "Parsing aborted." follows with 0 as its second field, and never; is not reached:
// 21 error warnings plus the abort make 22 warnings and 22 errors.
TEST_F(ParseDriver, TwentyErrorsAreReportedTheTwentyFirstAbortsTheParse) {
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "error;\n";
    const std::string unit = Source("unit1.pas", twenty);
    EXPECT_FALSE(Parse(unit));
    EXPECT_EQ(Warnings.Lines.size(), 20u);
    EXPECT_EQ(LastWarning(), unit + ", 20: Echo error");

    // The twenty-first error and a token after it are appended, and the warnings from the first
    // run are cleared before counting.
    Source("unit1.pas", twenty + "error;\nnever;\n");
    Warnings.Lines.clear();
    EXPECT_FALSE(Parse(unit));
    ASSERT_EQ(Warnings.Lines.size(), 22u);
    EXPECT_EQ(Warnings.Lines[20].first, unit + ", 21: Echo error");
    EXPECT_EQ(LastWarning(), "Parsing aborted.");
    EXPECT_EQ(Warnings.Lines.back().second, 0);
    EXPECT_EQ(Engine.ErrorCount(), 22) << "the abort counts as one more error";
}

TEST_F(ParseDriver, AnyFailureInsideTheGrammarEndsItAsAnError) {
    // The grammar is replaced by one that throws. The driver must turn that into one counted error
    // and the abort message, with no output written.
    Engine.Grammar = [](TPasPPrint&) { throw std::runtime_error("broken"); };
    EXPECT_FALSE(Parse(Source("unit1.pas", kUnit)));
    EXPECT_EQ(Engine.ErrorCount(), 1);
    EXPECT_EQ(LastWarning(), "Parsing aborted.");
    EXPECT_FALSE(FileExists(Results("unit1.pas")));
}

TEST_F(ParseDriver, CgiModeKeepsNoBackup) {
    // The guard sets the global CgiMode for this test and clears it in its destructor, so it is
    // reset even when an ASSERT returns early.
    struct TCgiMode {
        TCgiMode() { CgiMode = true; }
        ~TCgiMode() { CgiMode = false; }
    } cgiMode;
    const std::string unit = Source("unit1.pas", kUnit);
    // Two parses, so the second has a previous output it could back up.
    ASSERT_TRUE(Parse(unit));
    ASSERT_TRUE(Parse(unit));
    EXPECT_EQ(ReadTextFile(Results("unit1.pas")), kFormattedUnit);
    EXPECT_FALSE(FileExists(Results("unit1.bak")));
}

TEST_F(ParseDriver, CollectingPackageUnitsWritesNothing) {
    Engine.InstrumentAction = tia_package;
    // A collecting parse of a package returns false with no errors, and the source is the only
    // file left.
    EXPECT_FALSE(Parse(Source("pack.dpk", "package pack;\n{$R *.res}\nend.\n")));
    EXPECT_EQ(Engine.ErrorCount(), 0);
    EXPECT_EQ(AllFiles(), std::vector<std::string>{Folder / "src/pack.dpk"});
}

TEST_F(ParseDriver, AReadOnlySourceIsNotTouched) {
    Engine.Options.OverwritePAS = true;
    const std::string unit = Source("unit1.pas", kUnit);
    // Read-only source. The parse ends by throwing MyException with "Parsing interrupted." instead
    // of returning, and FAIL runs only if it returns.
    chmod(unit.c_str(), 0444);
    const std::vector<std::string> before = AllFiles();
    try {
        Parse(unit);
        FAIL() << "a read-only source must stop the parse";
    } catch (const MyException& stop) {
        EXPECT_STREQ(stop.what(), "Parsing interrupted.");
    }
    EXPECT_EQ(AllFiles(), before);
    EXPECT_EQ(ReadTextFile(unit), kUnit);
    EXPECT_EQ(LastWarning(), unit + ", 1: Source file is read-only; aborting.");
    EXPECT_EQ(Engine.ErrorCount(), 1);
    // Even after the throw, the scanner is closed, and warnings were disabled and then re-enabled,
    // as EnabledStates records.
    EXPECT_FALSE(Engine.Scanner.Active());
    EXPECT_EQ(Warnings.EnabledStates, (std::vector<bool>{false, true}));
}

TEST_F(ParseDriver, AFileErrorReachesTheCallerAndTheParseIsCleanedUp) {
    // A folder in the way of the output.
    fs::create_directories(Results("unit1.pas"));
    EXPECT_THROW(Parse(Source("unit1.pas", kUnit)), std::runtime_error);
    EXPECT_FALSE(Engine.Scanner.Active());
    EXPECT_EQ(Engine.Writer.Output, nullptr);
    EXPECT_EQ(Warnings.EnabledStates, (std::vector<bool>{false, true}));
}

// The stop button is clicked while the parse pumps messages.
class ClickStopAfter : public IProgressHost {
  public:
    // Tokens counts down the processEvents calls the engine makes while parsing.
    ClickStopAfter(TPasPPrint& engine, int tokens) : Engine(engine), Tokens(tokens) {}
    bool confirmStop() override { return true; }
    void processEvents() override {
        // Pre-decrement, so with 3 the stop is requested on the third call only; later calls go
        // below zero and never trigger again.
        if (--Tokens == 0) Engine.ConfirmStop();
    }

  private:
    TPasPPrint& Engine;
    int Tokens;
};

TEST_F(ParseDriver, StoppingEndsTheParseAtTheNextToken) {
    ClickStopAfter progress(Engine, 3);
    Engine.Progress = &progress;
    const std::string unit = Source("unit1.pas", "unit u;\nbegin\n  a;\nend.\n");
    EXPECT_FALSE(Parse(unit));
    EXPECT_TRUE(Engine.StopRequested);
    ASSERT_EQ(Warnings.Lines.size(), 2u);
    EXPECT_EQ(Warnings.Lines[0].first, unit + ", 1:  ");
    EXPECT_EQ(LastWarning(), "Parsing interrupted by user.");
    EXPECT_FALSE(FileExists(Results("unit1.pas")));
}

TEST_F(ParseDriver, IncludeOutputsArePutInPlaceWithTheirOwnBackup) {
    Engine.Options.OverwritePAS = true;
    const std::string include = Source("defs.inc", "x;y;\n");
    const std::string unit = Source("defs.pas", "begin\n{$I defs.inc}\nend.\n");
    ASSERT_TRUE(Parse(unit)) << Warnings.AllText();
    // The include's text continues at the indentation of the directive.
    EXPECT_EQ(ReadTextFile(include), "x;\n  y;\n");
    EXPECT_EQ(ReadTextFile(include + ".bak"), "x;y;\n");
    EXPECT_EQ(ReadTextFile(Folder / "src/defs.bak"), "begin\n{$I defs.inc}\nend.\n")
        << "the unit's backup is not the include's";
    // The unit's output indents the directive, and the include's text continues at that
    // indentation.
    EXPECT_EQ(ReadTextFile(unit), "begin\n  {$I defs.inc}\nend.");
    EXPECT_FALSE(FileExists(include + ".i"));
    EXPECT_EQ(Reloads.Reloaded, std::vector<std::string>{include});
}

// Without OverwritePAS, the include's output goes to the results folder beside its unit, and the
// original include is left unchanged.
TEST_F(ParseDriver, IncludeOutputsGoToTheResultsFolderWithTheirUnit) {
    const std::string include = Source("defs.inc", "x;y;\n");
    ASSERT_TRUE(Parse(Source("unit1.pas", "begin\n{$I defs.inc}\nend.\n")));
    EXPECT_EQ(ReadTextFile(Results("defs.inc")), "x;\n  y;\n");
    EXPECT_EQ(ReadTextFile(include), "x;y;\n");
    EXPECT_FALSE(FileExists(Results("defs.inc.i")));
}

// The second inclusion neither backs the include up again nor reloads it, so the backup keeps the
// original text.
TEST_F(ParseDriver, AnIncludeReadTwiceIsPutInPlaceOnce) {
    Engine.Options.OverwritePAS = true;
    const std::string include = Source("defs.inc", "x;\n");
    ASSERT_TRUE(Parse(Source("unit1.pas", "begin\n{$I defs.inc}\n{$I defs.inc}\nend.\n")));
    EXPECT_EQ(ReadTextFile(include), "x;\n");
    EXPECT_EQ(ReadTextFile(include + ".bak"), "x;\n") << "the backup holds the original";
    EXPECT_EQ(Reloads.Reloaded, std::vector<std::string>{include});
}

// A failed parse leaves the include unchanged, with no working file, no backup and no reload.
TEST_F(ParseDriver, IncludeOutputsAreDiscardedWhenTheParseFails) {
    Engine.Options.OverwritePAS = true;
    const std::string include = Source("defs.inc", "x;y;\n");
    const std::string unit = Source("unit1.pas", "begin\n{$I defs.inc}\nerror;\nend.\n");
    EXPECT_FALSE(Parse(unit));
    EXPECT_EQ(ReadTextFile(include), "x;y;\n");
    EXPECT_FALSE(FileExists(include + ".i"));
    EXPECT_FALSE(FileExists(include + ".bak"));
    EXPECT_TRUE(Reloads.Reloaded.empty());
}

// Renaming the new text over a read-only include would replace it all the
// same: the parse ends instead, and neither the include nor its unit changes.
TEST_F(ParseDriver, AReadOnlyIncludeStopsTheParse) {
    Engine.Options.OverwritePAS = true;
    const std::string include = Source("defs.inc", "x;y;\n");
    const std::string unit = Source("unit1.pas", "begin\n{$I defs.inc}\nend.\n");
    chmod(include.c_str(), 0444);
    EXPECT_FALSE(Parse(unit));
    EXPECT_EQ(ReadTextFile(include), "x;y;\n");
    EXPECT_EQ(ReadTextFile(unit), "begin\n{$I defs.inc}\nend.\n");
    EXPECT_FALSE(FileExists(include + ".bak"));
    EXPECT_FALSE(FileExists(Folder / "src/unit1.bak"));
    ASSERT_FALSE(Warnings.Lines.empty());
    EXPECT_EQ(Warnings.Lines.front().first,
              unit + ", 2: Include file " + include + " is read-only; aborting.");
    EXPECT_TRUE(Reloads.Reloaded.empty());
}

// The output repeats the source's line-break style and byte-order mark. A source with no line
// break at all gets CR LF.
TEST_F(ParseDriver, OutputKeepsTheSourcesLineBreaksAndByteOrderMark) {
    struct Case {
        const char* Name;
        std::string Input;
        std::string Expected;
    };
    const std::string bom(Utf8Bom);
    const Case cases[] = {
        {"LF", "a;\nb;\n", "a;\nb;\n"},
        {"CR", "a;\rb;\r", "a;\rb;\r"},
        {"CR LF", "a;\r\nb;\r\n", "a;\r\nb;\r\n"},
        {"no line break", "a;b;", "a;\r\nb;\r\n"},
        {"byte-order mark", bom + "a;\nb;\n", bom + "a;\nb;\n"},
    };
    // The same file name is reused for every case, so each parse writes over the previous result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Parse(Source("unit1.pas", c.Input)));
        EXPECT_EQ(ReadTextFile(Results("unit1.pas")), c.Expected);
    }
}

TEST_F(ParseDriver, InstrumentingOpensTheSharedBranchNameFile) {
    // With tia_instrument, the branch-name file __n_.qv sits in the results folder and is shared
    // by the units parsed after it.
    Engine.InstrumentAction = tia_instrument;
    ASSERT_TRUE(Parse(Source("unit1.pas", kUnit)));
    EXPECT_EQ(Engine.BranchNameFileName, Results("__n_.qv"));
    // Written directly, to stand for records left by unit1's parse. The next parse must open the
    // file without truncating it.
    WriteTextFile(Engine.BranchNameFileName, "records of unit1");
    ASSERT_TRUE(Parse(Source("unit2.pas", kUnit)));
    EXPECT_EQ(ReadTextFile(Results("__n_.qv")), "records of unit1")
        << "the file of the project is opened for update";
    EXPECT_FALSE(Engine.BranchNames) << "the records live in memory only while the parse runs";

    // With OverwritePAS and a project file known to the host, the branch-name file moves beside
    // the project file.
    Engine.Options.OverwritePAS = true;
    Project.ProjectFile = Folder / "proj/proj.dpr";
    fs::create_directories(Folder / "proj");
    ASSERT_TRUE(Parse(Source("unit3.pas", kUnit)));
    EXPECT_EQ(Engine.BranchNameFileName, Folder / "proj/__n_.qv");
    EXPECT_TRUE(FileExists(Folder / "proj/__n_.qv"));
}

TEST_F(ParseDriver, TheSymbolFileTakesTheDateOfTheOutput) {
    const std::string symbols = Results("unit1.wks");
    WriteTextFile(symbols, "symbols");
    // The symbol file is back-dated by 48 hours, so equal times afterwards show the parse set its
    // date to the output's.
    fs::last_write_time(symbols, fs::file_time_type::clock::now() - std::chrono::hours(48));
    ASSERT_TRUE(Parse(Source("unit1.pas", kUnit)));
    EXPECT_EQ(fs::last_write_time(symbols), fs::last_write_time(Results("unit1.pas")));
}

// Keeps the pointer it is given when a parse starts and counts the ends.
class RecordingCharts : public IChartSink {
  public:
    void parseStarted(const int* outputLine) override { Line = outputLine; }
    void parseEnded() override { ++Ended; }
    const int* Line = nullptr;
    int Ended = 0;
};

TEST_F(ParseDriver, StructureChartsFollowTheOutputLine) {
    RecordingCharts charts;
    Engine.Charts = &charts;
    Engine.InstrumentAction = tia_structo;
    ASSERT_TRUE(Parse(Source("unit1.pas", kUnit)));
    // Pointer identity: the charts read the writer's OutputLine as it changes, not a copy of it.
    EXPECT_EQ(charts.Line, &Engine.Writer.OutputLine);
    EXPECT_EQ(charts.Ended, 1);
}

// --- The careful write ------------------------------------------------------

TEST_F(ParseDriver, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    // A folder at the target makes the write fail. The folder stays, and no temporary file is
    // left, since out holds only its one entry.
    const std::string target = Folder / "out/unit1.pas";
    fs::create_directories(target);
    EXPECT_THROW(SafeWriteFile(target, "new text"), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder / "out"), fs::directory_iterator()), 1);
}

// The old text is never copied: the backup is the old file under a new name.
TEST_F(ParseDriver, TheBackupIsTheOldFileItself) {
    const std::string target = Folder / "unit1.pas";
    const std::string backup = Folder / "unit1.bak";
    WriteTextFile(target, "old");
    WriteTextFile(backup, "older");
    // Comparing inode numbers shows that the backup is the old file renamed, not a copy, and the
    // older backup is replaced.
    struct stat old {};
    ASSERT_EQ(::stat(target.c_str(), &old), 0);
    SafeWriteFile(target, "new", backup);
    struct stat kept {};
    ASSERT_EQ(::stat(backup.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, old.st_ino);
    EXPECT_EQ(ReadTextFile(backup), "old");
    EXPECT_EQ(ReadTextFile(target), "new");
}

// A file is read whole whatever its size; a folder or a missing file is no
// text and says so.
TEST_F(ParseDriver, AFileIsReadWholeOrNotAtAll) {
    const std::string empty = Folder / "empty.pas";
    const std::string large = Folder / "large.pas";
    WriteTextFile(empty, "");
    // A 100000-byte body followed by CR LF and end. must come back byte for byte, as must an empty
    // file.
    const std::string text(100000, 'x');
    WriteTextFile(large, text + "\r\nend.");
    EXPECT_EQ(ReadWholeFile(empty), "");
    EXPECT_EQ(ReadWholeFile(large), text + "\r\nend.");
    // A folder and a missing file both throw, instead of reading as empty text.
    EXPECT_THROW(ReadWholeFile(Folder.Path()), std::runtime_error);
    EXPECT_THROW(ReadWholeFile(Folder / "missing.pas"), std::runtime_error);
}

TEST_F(ParseDriver, ALinkedOutputIsWrittenThroughTheLink) {
    const std::string real = Folder / "real.pas";
    const std::string link = Folder / "link.pas";
    WriteTextFile(real, "old");
    fs::create_symlink(real, link);
    // WriteThrough keeps the link as a link, puts the new text in the file it points to, and puts
    // that file's old text in the backup.
    SafeWriteFile(link, "new", Folder / "link.bak", TLinkAtTarget::WriteThrough);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadTextFile(real), "new");
    EXPECT_EQ(ReadTextFile(Folder / "link.bak"), "old");
}

}  // namespace

// Units of one name from different folders never share a file in the results
// folder: the first keeps the name there, every other folder gets a place of
// its own, named after it, and keeps it for its later files.
TEST_F(ParseDriver, EachSourceKeepsItsOwnFileInTheResultsFolder) {
    // The steps run in order, and each place depends on the earlier ones. src/a takes unit1.pas at
    // the top. src/b gets b/, and other/b, also named b, gets b-2/. src/b/unit2.pas stays in b/
    // because that folder already owns b/, while src/a/unit2.pas goes to the top.
    const struct {
        std::string Source;  // below the test's folder
        std::string Output;  // below the results folder
    } kSteps[] = {
        {"src/a/unit1.pas", "unit1.pas"},       {"src/b/unit1.pas", "b/unit1.pas"},
        {"other/b/unit1.pas", "b-2/unit1.pas"}, {"src/a/unit1.pas", "unit1.pas"},
        {"src/b/unit2.pas", "b/unit2.pas"},     {"src/a/unit2.pas", "unit2.pas"},
        {"other/b/unit1.pas", "b-2/unit1.pas"},
    };
    // Each source says where it comes from, so every output names its source.
    const auto text = [](std::string source) {
        // Every character that is not a letter or digit becomes _, so src/a/unit1.pas yields "unit
        // src_a_unit1_pas;\n" and each output names the source it came from.
        std::replace_if(
            source.begin(), source.end(), [](char c) { return !std::isalnum(c); }, '_');
        return "unit " + source + ";\n";
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.Source);
        const std::string source = Folder / step.Source;
        WriteTextFile(source, text(step.Source));
        ASSERT_TRUE(Parse(source)) << Warnings.AllText();
        EXPECT_EQ(Engine.OutFile, Results(step.Output));
        EXPECT_EQ(Project.Calls.back(), "UpdateDprEntry " + source + " -> " + Results(step.Output));
    }
    // Steps that repeat a source write the same text again, so every output must still hold its
    // own source's text.
    for (const auto& step : kSteps)
        EXPECT_EQ(ReadTextFile(Results(step.Output)), text(step.Source));
    // src/a/unit1.pas was parsed twice into unit1.pas, so its backup is its own first output.
    EXPECT_EQ(ReadTextFile(Results("unit1.bak")), text("src/a/unit1.pas"))
        << "a source's backup is its own earlier output";
}

// A file left by an earlier version has no record: the first source put there
// takes it over, with the old text as its backup; the next source of that
// name goes to a place of its own, unless the owner is gone.
TEST_F(ParseDriver, AnUnrecordedFileInTheResultsFolderGoesToTheFirstSourcePutThere) {
    // The file has no record, so the first source put there takes it over, with that text as its
    // backup. A second source of the same name then gets more/.
    WriteTextFile(Results("unit1.pas"), "left by an earlier version");
    const std::string first = Source("unit1.pas", "unit first;\n");
    ASSERT_TRUE(Parse(first));
    EXPECT_EQ(Engine.OutFile, Results("unit1.pas"));
    EXPECT_EQ(ReadTextFile(Results("unit1.bak")), "left by an earlier version");
    const std::string second = Folder / "more/unit1.pas";
    WriteTextFile(second, "unit second;\n");
    ASSERT_TRUE(Parse(second));
    EXPECT_EQ(Engine.OutFile, Results("more/unit1.pas"));
    EXPECT_EQ(ReadTextFile(Results("unit1.pas")), "unit first;\n");

    // A source that is gone holds its place no longer.
    fs::remove(first);
    // Once the first source is removed, a new source of the same name takes over unit1.pas, and
    // the first source's output becomes the backup.
    const std::string third = Folder / "third/unit1.pas";
    WriteTextFile(third, "unit third;\n");
    ASSERT_TRUE(Parse(third));
    EXPECT_EQ(Engine.OutFile, Results("unit1.pas"));
    EXPECT_EQ(ReadTextFile(Results("unit1.bak")), "unit first;\n");
}

// The output keeps the source's name and extension; a parse that fails writes
// nothing anywhere, whether the output goes to the results folder or in place.
TEST_F(ParseDriver, TheOutputKeepsTheSourcesNameAndAFailedParseWritesNothing) {
    // Each name is tried both to the results folder and in place. A failing parse must leave the
    // file snapshot unchanged, and a passing one writes the formatted text under the source's own
    // name.
    const char* const kNames[] = {"unit1.pas", "fpexprpars.pp", "prog.lpr", "prog.dpr", "defs.inc"};
    for (const bool inPlace : {false, true}) {
        Engine.Options.OverwritePAS = inPlace;
        for (const char* name : kNames) {
            SCOPED_TRACE(std::string(name) + (inPlace ? " in place" : " to the results folder"));
            const std::string source = Source(name, kBadUnit);
            const std::vector<std::string> before = AllFiles();
            EXPECT_FALSE(Parse(source));
            EXPECT_EQ(AllFiles(), before);

            Source(name, kUnit);
            ASSERT_TRUE(Parse(source)) << Warnings.AllText();
            EXPECT_EQ(Engine.OutFile, inPlace ? source : Results(name));
            EXPECT_EQ(ReadTextFile(Engine.OutFile), kFormattedUnit);
            // No file anywhere may end in the source's name followed by .pp.
            for (const std::string& file : AllFiles())
                EXPECT_FALSE(file.ends_with(std::string(name) + ".pp")) << file;
        }
    }
}
