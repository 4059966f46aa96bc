// The compile, run, profile and coverage loop taken as a user takes it, in the
// real main window with its project manager, engine, result windows and the
// real Free Pascal compiler, on a fresh copy of the shipped demo, with the
// options a user has by default (sources not overwritten: the project works
// in the results folder):
//   open the demo, Format all units, Compile Project, Instrument all units,
//   Build all & Run, import; then De-Instrument all units and Build all & Run
//   again.
// After each run the imported hits per branch are held against two oracles of
// the test's own: the demo's routines as the test counts their calls itself,
// and every branch as a stand-in runtime unit of the test's own counts it when
// the same instrumented sources run. The coverage list must name exactly the
// branches that never ran, the run output must hold what the program printed,
// and no compiled unit may lie beside the user's sources.
// A restart test closes the program after instrumenting and opens the project
// again: branch ranges and instrumentation state come back as they were.
// Two projects from two folders, each instrumented, built and run in turn and
// then each reopened, keep their own branch ranges, branch names and results.
// Run time with fpc: about 40 s (three builds and runs of the demo).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/ScopedResultsFolder.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/OutputFolders.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/CoverWindow.h"
#include "ui/runs/ProfileWindow.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/RunOutputWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"
#include "ui/shell/tests/support/ReloadAnswers.h"
#include "ui/views/CallGraphWindow.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDemo = fs::path(WK_RUNS_FIXTURES) / "../../../resources/demo";

// The stand-in runtime unit: every entry probe writes its branch to a file.
constexpr const char* kTraceUnit = R"(unit _Instr_;
interface
procedure __i_(adr: longint);
procedure __e_(adr: longint);
implementation
var
  Trace: Text;
procedure __i_(adr: longint);
begin
  WriteLn(Trace, adr);
end;
procedure __e_(adr: longint);
begin
end;
initialization
  Assign(Trace, 'trace.txt');
  Rewrite(Trace);
finalization
  Close(Trace);
end.
)";

// The demo's calls as its code implies them, counted by the test: the number
// of entries of each routine for the texts and numbers demo.dpr passes.
std::map<std::string, std::int64_t> DemoCalls() {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::int64_t blanks = 0;
    // CountWords: `not InWord and not IsBlank(...)` asks only outside a word,
    // then `InWord := not IsBlank(...)` asks for every character.
    const std::string words = "the quick brown fox jumps over the lazy dog";
    bool inWord = false;
    for (char c : words) {
        if (!inWord) ++blanks;
        ++blanks;
        inWord = !isBlank(c);
    }
    // LongestWord: `(I > Length(Text)) or IsBlank(...)` asks for I up to the length.
    blanks += static_cast<std::int64_t>(std::string("a tutorial shows every step").size());
    // ScanDirectory('demo', 3) recurses down to depth 1; each level tests four names.
    const std::int64_t levels = 3;
    return {{"IsBlank", blanks}, {"CountWords", 1},         {"Grade", 1},
            {"LongestWord", 1},  {"ScanDirectory", levels}, {"IsPascalFile", 4 * levels},
            {"Paint", 1}};
}

// A second project of the user's, from a folder of its own: a unit with a
// loop and a case, called a known number of times by its program.
constexpr const char* kTallyUnit = R"(unit Tally;
interface
function Step(N: Integer): Integer;
function Kind(N: Integer): string;
implementation
function Step(N: Integer): Integer;
var
  I: Integer;
begin
  Result := N;
  for I := 1 to 2 do
    Result := Result + I;
end;
function Kind(N: Integer): string;
begin
  case N mod 3 of
    0: Result := 'fizz';
    1: Result := 'one';
  else
    Result := 'other';
  end;
end;
end.
)";
constexpr const char* kTallyProgram = R"(program Counting;
uses
  Tally in 'Tally.pas';
var
  I, Total: Integer;
begin
  Total := 0;
  for I := 1 to 7 do
    Total := Step(Total);
  for I := 1 to 5 do
    WriteLn(Kind(I));
  WriteLn('Total: ', Total);
end.
)";
// The entries of each routine of the second project, as its code implies them.
const std::map<std::string, std::int64_t> kTallyCalls = {{"Step", 7}, {"Kind", 5}};

// The routine named by record n - 1 of a branch-name file (98-byte records),
// read by the test: the text up to the first NUL, blanks trimmed, without a
// class name.
std::map<std::int32_t, std::string> RoutinesOfBranches(const std::string& namesFile) {
    std::map<std::int32_t, std::string> routines;
    std::ifstream in(namesFile, std::ios::binary);
    std::string record(98, '\0');
    for (std::int32_t branch = 1; in.read(record.data(), 98); ++branch) {
        std::string name = record.substr(0, record.find('\0'));
        name.erase(name.find_last_not_of(' ') + 1);
        name.erase(0, name.find_first_not_of(' '));
        if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
        routines[branch] = name;
    }
    return routines;
}

// The branch numbers of the entry probes written in `text`, however a
// formatter spaced or cased them.
std::set<std::int32_t> ProbesIn(const std::string& text) {
    static const std::regex probe(R"((?:^|[^\w])__i_\s*\(\s*(\d+)\s*\))", std::regex::icase);
    std::set<std::int32_t> branches;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), probe);
         it != std::sregex_iterator(); ++it)
        branches.insert(std::stoi((*it)[1]));
    return branches;
}

// Every file below `folder` (recursively) whose extension is ".o" or ".ppu".
std::vector<std::string> CompiledUnitsIn(const fs::path& folder, bool recursive) {
    std::vector<std::string> found;
    const auto look = [&](const fs::path& file) {
        const std::string extension = file.extension().string();
        if (extension == ".o" || extension == ".ppu") found.push_back(file.string());
    };
    if (recursive)
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            look(entry.path());
    else
        for (const auto& entry : fs::directory_iterator(folder))
            look(entry.path());
    return found;
}

class UserPathTest : public ::testing::Test {
  protected:
    UserPathTest() {
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(projectWindow);
        AttachRunWindows(*main, *projectWindow);
        fs::copy(kDemo, folder.File("src"), fs::copy_options::recursive);
    }
    ~UserPathTest() override {
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    const TProjectManager& Manager() const { return projectWindow->Manager; }
    // The program ends and starts again: a new main window and project manager.
    void Restart() {
        main.reset();
        main = std::make_unique<TFrmMainWickamNormal>();
        projectWindow = ProjectWindowFor(*main);
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(projectWindow);
        AttachRunWindows(*main, *projectWindow);
    }
    std::string Source() const { return folder.File("src"); }

    void OpenDemo() {
        main->LoadSourceFile(folder.File("src/demo.dpr"));
        ASSERT_GE(Manager().Rows.size(), 3u);
    }
    void OnAllUnits(QAction* tool) {
        projectWindow->SelectAll1Click();
        tool->trigger();
    }
    // Build all & Run, the result-file chooser confirmed as it opens.
    void BuildAllAndRun() { TriggerConfirmingChooser("BuildAllRun1"); }
    void TriggerConfirmingChooser(const char* item) {
        QTimer confirm;
        QObject::connect(&confirm, &QTimer::timeout, [] {
            if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                chooser->accept();
        });
        confirm.start(50);
        main->Menu.item(item)->trigger();
    }
    // The hits per branch for the whole project, as the profile window's
    // detail list shows them.
    std::map<std::int32_t, std::int64_t> ShownHits() const {
        std::map<std::int32_t, std::int64_t> shown;
        TFrmProfile* profile = Window<TFrmProfile>();
        EXPECT_NE(profile, nullptr);
        if (!profile) return shown;
        EXPECT_TRUE(profile->isVisible());
        profile->TVProfile->setCurrentItem(profile->TVProfile->topLevelItem(0));
        profile->TVProfileClick();
        const QTableWidget* detail = profile->LVProfileEx;
        for (int row = 0; row < detail->rowCount(); ++row)
            shown[detail->item(row, 2)->text().toInt()] +=
                detail->item(row, 3)->text().toLongLong();
        return shown;
    }
    // Every branch of the open project's instrumented units.
    std::set<std::int32_t> ProjectBranches() const {
        std::set<std::int32_t> branches;
        for (const TProjectRow& row : Manager().Rows) {
            const std::set<std::int32_t> probes = ProbesIn(ReadBytes(row.Module.ModuleFile));
            branches.insert(probes.begin(), probes.end());
        }
        return branches;
    }
    // The entry branch of each routine of `calls` (named in the branch-name
    // file beside the project's copy) shows the routine's calls.
    void ExpectRoutineCalls(const std::map<std::string, std::int64_t>& calls) {
        const std::set<std::int32_t> branches = ProjectBranches();
        const std::map<std::int32_t, std::int64_t> shown = ShownHits();
        const auto routines =
            RoutinesOfBranches((fs::path(Manager().DprFile).parent_path() / "__n_.qv").string());
        for (const auto& [routine, count] : calls) {
            std::int32_t entry = 0;
            for (std::int32_t branch : branches)
                if (routines.contains(branch) && routines.at(branch) == routine) {
                    entry = branch;
                    break;
                }
            ASSERT_NE(entry, 0) << routine << " has a branch named after it";
            EXPECT_EQ(shown.contains(entry) ? shown.at(entry) : 0, count) << routine;
        }
    }
    // Each row's range as the project manager shows it, and as the probes in
    // its file give it.
    std::map<std::string, QString> ShownRanges() const {
        std::map<std::string, QString> ranges;
        for (int r = 0; r < projectWindow->ListView1->rowCount(); ++r)
            ranges[projectWindow->ListView1->item(r, 0)->text().toStdString()] =
                projectWindow->ListView1->item(r, 1)->text();
        return ranges;
    }
    std::map<std::string, QString> RangesOfProbes() const {
        std::map<std::string, QString> ranges;
        for (const TProjectRow& row : Manager().Rows) {
            const std::set<std::int32_t> probes = ProbesIn(ReadBytes(row.Module.ModuleFile));
            ranges[row.Caption] = probes.empty() ? QString()
                                                 : QStringLiteral("%1 - %2 = %3")
                                                       .arg(*probes.begin())
                                                       .arg(*probes.rbegin())
                                                       .arg(*probes.rbegin() - *probes.begin() + 1);
        }
        return ranges;
    }
    template <class TWindow>
    TWindow* Window() const {
        return main->findChild<TWindow*>();
    }

    // The sources the project manager shows, with the stand-in runtime unit,
    // built and run in a folder of their own: the entries per branch.
    std::map<std::int32_t, std::int64_t> OracleHits(std::string& printed) {
        const fs::path oracle = folder.File("oracle-" + std::to_string(++oracleRuns));
        fs::create_directories(oracle);
        static const std::regex path(R"(in\s+'[^']*/([^'/]+)')");
        const std::string dpr = ReadBytes(Manager().DprFile);
        WriteBytes((oracle / "demo.dpr").string(), std::regex_replace(dpr, path, "in '$1'"));
        // The units the project manager does not list stay where the user has them.
        for (const auto& entry : fs::directory_iterator(Source()))
            if (entry.path().extension() == ".pas")
                fs::copy_file(entry.path(), oracle / entry.path().filename());
        for (const TProjectRow& row : Manager().Rows)
            fs::copy_file(row.Module.ModuleFile,
                          oracle / fs::path(row.Module.ModuleFile).filename(),
                          fs::copy_options::overwrite_existing);
        WriteBytes((oracle / "_Instr_.pas").string(), kTraceUnit);
        std::string output;
        EXPECT_TRUE(CompileProgram(oracle.string(), "demo.dpr", "oracle.exe", output)) << output;
        const TCapturedRun run =
            RunCaptured(QString::fromStdString((oracle / "oracle.exe").string()), {},
                        QString::fromStdString(oracle.string()));
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        printed = run.Output;
        std::map<std::int32_t, std::int64_t> hits;
        std::ifstream trace(oracle / "trace.txt");
        for (std::int32_t branch = 0; trace >> branch;)
            ++hits[branch];
        return hits;
    }

    // The imported figures, the coverage list and the run output against
    // the oracles; no compiled unit beside the sources.
    void ExpectTheRunShown(const std::string& when) {
        SCOPED_TRACE(when);
        for (const auto& shown : dialogs.shown())
            EXPECT_NE(shown.kind, TScriptedDialogs::TKind::Error) << shown.text.toStdString();
        std::string printed;
        const std::map<std::int32_t, std::int64_t> oracle = OracleHits(printed);
        ASSERT_FALSE(oracle.empty());

        // Every branch of the instrumented sources, with its hits as shown in
        // the profile window's detail list for the whole project.
        const std::set<std::int32_t> branches = ProjectBranches();
        ASSERT_FALSE(branches.empty());
        std::map<std::int32_t, std::int64_t> shown = ShownHits();
        for (std::int32_t branch : branches)
            EXPECT_EQ(shown[branch], oracle.contains(branch) ? oracle.at(branch) : 0)
                << "branch " << branch;

        // The routines' entries as the demo's code implies them.
        ExpectRoutineCalls(DemoCalls());

        // The coverage list: exactly the branches that never ran.
        std::set<std::int32_t> neverRan;
        for (std::int32_t branch : branches)
            if (!oracle.contains(branch)) neverRan.insert(branch);
        EXPECT_FALSE(neverRan.empty()) << "the demo leaves some branches out";
        TFrmCover* cover = Window<TFrmCover>();
        ASSERT_NE(cover, nullptr);
        EXPECT_TRUE(cover->isVisible());
        std::set<std::int32_t> listed;
        for (int row = 0; row < cover->LVCover->rowCount(); ++row)
            listed.insert(cover->LVCover->item(row, 0)->text().toInt());
        EXPECT_EQ(listed, neverRan);

        // A click on a never-run branch shows the branch's own probe line.
        TFrmSource* viewer = main->findChild<TFrmSource*>();
        ASSERT_NE(viewer, nullptr);
        for (int row = 0; row < cover->LVCover->rowCount(); ++row) {
            const QString branch = cover->LVCover->item(row, 0)->text();
            cover->LVCover->selectRow(row);
            cover->LVCoverClick();
            TMyRichEdit* editor = viewer->ActiveEditor();
            ASSERT_NE(editor, nullptr);
            int line = 0;
            int column = 0;
            editor->getCursorPosition(&line, &column);
            EXPECT_EQ(ProbesIn(editor->text(line).toStdString()),
                      std::set<std::int32_t>{branch.toInt()})
                << "branch " << branch.toStdString() << " in " << viewer->ActiveFileName();
            EXPECT_EQ(fs::path(viewer->ActiveFileName()).filename().string(),
                      cover->LVCover->item(row, 1)->text().toStdString());
        }

        // What the program printed, as it printed it.
        EXPECT_EQ(FrmRunOutput()->Text().toStdString(), printed);
        EXPECT_NE(printed.find("Words: 9"), std::string::npos) << printed;

        EXPECT_EQ(CompiledUnitsIn(Source(), true), std::vector<std::string>{});
        EXPECT_EQ(CompiledUnitsIn(ResultsDir, false), std::vector<std::string>{});
        EXPECT_FALSE(CompiledUnitsIn(ResultsDir + "demo.units", false).empty());
        for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
            EXPECT_FALSE(FrmErrors()->LBErrors->item(line)->text().contains("_Instr_"))
                << FrmErrors()->LBErrors->item(line)->text().toStdString();
    }

    // The second project of the user's in a folder of its own; answers the folder.
    std::string WriteTallyProject() const {
        const std::string tally = folder.File("tally");
        fs::create_directories(tally);
        WriteBytes(tally + "/Tally.pas", kTallyUnit);
        WriteBytes(tally + "/Counting.dpr", kTallyProgram);
        return tally;
    }
    // The result files and the branch-name file beside a project's copy.
    static std::map<std::string, std::string> RunFiles(const std::string& copy) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(fs::path(copy).parent_path()))
            if (entry.path().filename().string().starts_with("__"))
                files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        return files;
    }
    // Each project (its source and the calls its code implies) instrumented,
    // built and run in turn; then, after a restart, each reopened and its
    // results imported. Each shows its own ranges and calls throughout, and
    // the run files of each stay as its own run left them. Answers the copies.
    std::vector<std::string> RunEachThenReopen(
        const std::vector<std::pair<std::string, std::map<std::string, std::int64_t>>>& sources) {
        struct TProject {
            std::string Copy;
            std::map<std::string, std::int64_t> Calls;
            std::map<std::string, QString> Ranges;
            std::map<std::string, std::string> Files;
        };
        std::vector<TProject> projects;
        for (const auto& [source, calls] : sources) {
            SCOPED_TRACE(source);
            main->LoadSourceFile(source);
            EXPECT_FALSE(Manager().Rows.empty());
            OnAllUnits(projectWindow->ToolInst);
            BuildAllAndRun();
            ExpectRoutineCalls(calls);
            EXPECT_EQ(ShownRanges(), RangesOfProbes());
            projects.push_back(
                {Manager().DprFile, calls, ShownRanges(), RunFiles(Manager().DprFile)});
            EXPECT_TRUE(projects.back().Files.contains("__p_.qv.1"));
        }
        for (const TProject& project : projects)
            EXPECT_EQ(RunFiles(project.Copy), project.Files)
                << project.Copy << ": no other project's command touched its run data";
        Restart();
        std::vector<std::string> copies;
        for (const TProject& project : projects) {
            SCOPED_TRACE("reopened " + project.Copy);
            main->LoadSourceFile(project.Copy);
            EXPECT_EQ(ShownRanges(), project.Ranges);
            EXPECT_EQ(ShownRanges(), RangesOfProbes());
            TriggerConfirmingChooser("ImportResults1");
            ExpectRoutineCalls(project.Calls);
            copies.push_back(project.Copy);
        }
        for (const auto& shown : dialogs.shown())
            EXPECT_NE(shown.kind, TScriptedDialogs::TKind::Error) << shown.text.toStdString();
        return copies;
    }

    // The options a user has by default, whatever a test before left stored.
    TFreshSettings freshSettings;
    TTempFolder folder;
    TScriptedDialogs dialogs;
    // Opening a never-run branch leaves its unit open; De-Instrument rewrites it.
    TReloadAnswers reload;
    TScopedResultsFolder results{folder.File("data")};
    int oracleRuns = 0;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* projectWindow = ProjectWindowFor(*main);
};

TEST_F(UserPathTest, FormatCompileInstrumentBuildAndRunThenDeInstrumentAndAgain) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    OpenDemo();
    OnAllUnits(projectWindow->ToolForm);
    main->Menu.item("CompileProject1")->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, TScriptedDialogs::TKind::Information);
    EXPECT_EQ(dialogs.shown()[0].text, DMStrings().GetText("@success"));
    EXPECT_EQ(CompiledUnitsIn(Source(), true), std::vector<std::string>{});

    OnAllUnits(projectWindow->ToolInst);
    BuildAllAndRun();
    ExpectTheRunShown("first build");

    OnAllUnits(projectWindow->ToolDeIn);
    for (const TProjectRow& row : Manager().Rows)
        EXPECT_FALSE(row.Instrumented) << row.Caption;
    BuildAllAndRun();
    ExpectTheRunShown("after de-instrumenting and building again");
}

// The demo, then a project of the user's from another folder, each
// instrumented, built and run; then, after a restart, each reopened and its
// results imported.
// Each keeps its own copy's branch-name file, runtime unit, program and
// result files: its rows show the ranges its probes give, and its routines
// show the calls its code implies.
TEST_F(UserPathTest, TwoProjectsEachKeepTheirOwnRangesAndResults) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    const std::string tally = WriteTallyProject();
    const std::vector<std::string> copies = RunEachThenReopen(
        {{folder.File("src/demo.dpr"), DemoCalls()}, {tally + "/Counting.dpr", kTallyCalls}});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(fs::path(copies[0]).parent_path(), fs::path(copies[1]).parent_path())
        << "each project's copy lies in a folder of its own";
}

// An earlier version put projects of two folders into the results folder
// itself, where they shared one branch-name file, runtime unit and result
// files. Reopening the demo's copy there gives the demo a copy of its own:
// the shared files stay as they are, and the demo's next run is its own.
TEST_F(UserPathTest, AProjectThatSharedTheResultsFolderGetsAPlaceOfItsOwn) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    OpenDemo();
    OnAllUnits(projectWindow->ToolInst);
    BuildAllAndRun();
    const std::string shared = Manager().DprFile;
    ASSERT_TRUE(fs::equivalent(fs::path(shared).parent_path(), ResultsDir));

    // What the earlier version left: another folder's project beside the
    // demo, recorded as that folder's, and its routine names in the shared
    // branch-name file.
    const std::string tally = folder.File("tally");
    fs::create_directories(tally);
    WriteBytes(tally + "/Counting.dpr", kTallyProgram);
    WriteBytes(ResultsDir + "Counting.dpr", kTallyProgram);
    WriteBytes(ResultsDir + ".sources",
               ReadBytes(ResultsDir + ".sources") + "Counting.dpr\t" + tally + "/Counting.dpr\n");
    std::string names;
    for (const char* routine : {"Step", "Kind", "Step", "Kind"}) {
        std::string record = routine + std::string(1, '\0');
        record.resize(96, ' ');
        names += record + "\r\n";
    }
    WriteBytes(ResultsDir + "__n_.qv", names);
    const auto runFiles = [] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(ResultsDir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("__") || name.starts_with("_Instr_") || name.ends_with(".exe") ||
                name.ends_with(".pas"))
                files[name] = ReadBytes(entry.path().string());
        }
        return files;
    };
    const auto leftBehind = runFiles();
    ASSERT_TRUE(leftBehind.contains("__p_.qv.1"));

    main->LoadSourceFile(shared);
    EXPECT_FALSE(fs::equivalent(fs::path(Manager().DprFile).parent_path(), ResultsDir))
        << Manager().DprFile;
    OnAllUnits(projectWindow->ToolInst);
    BuildAllAndRun();
    ExpectRoutineCalls(DemoCalls());
    EXPECT_EQ(ShownRanges(), RangesOfProbes());
    EXPECT_EQ(runFiles(), leftBehind) << "the shared files are left alone";
}

TEST_F(UserPathTest, TheRunOutputShowsBothStreamsAndAReadingProgramGetsNoInput) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    const std::string program = folder.File("reader");
    fs::create_directories(program);
    WriteBytes(program + "/Reader.dpr",
               "program Reader;\nvar\n  S: string;\nbegin\n  WriteLn('asking');\n"
               "  ReadLn(S);\n  WriteLn('read [', S, '] ', EOF);\n  Flush(Output);\n"
               "  WriteLn(ErrOutput, 'to the error stream');\nend.\n");
    std::string output;
    ASSERT_TRUE(CompileProgram(program, "Reader.dpr", "Reader.exe", output)) << output;
    main->LoadSourceFile(program + "/Reader.dpr");
    const TScopedValue<std::string> exeDir(ExeDir);
    ExeDir = program + "/";
    main->Run1Click(false);
    EXPECT_EQ(FrmRunOutput()->Text().toStdString(), "asking\nread [] TRUE\nto the error stream\n");
    EXPECT_TRUE(FrmRunOutput()->isVisible());
}

TEST_F(UserPathTest, UnitFiguresMeasureTheUsersCodeNotTheProbes) {
    OpenDemo();
    const auto figures = [this] {
        std::map<std::string, QStringList> shown;
        for (int r = 0; r < projectWindow->ListView1->rowCount(); ++r)
            for (int c = 2; c <= 6; ++c)
                shown[projectWindow->ListView1->item(r, 0)->text().toStdString()]
                    << projectWindow->ListView1->item(r, c)->text();
        return shown;
    };
    OnAllUnits(projectWindow->ToolForm);
    const auto formatted = figures();
    ASSERT_EQ(formatted.size(), Manager().Rows.size());
    for (const auto& [unit, columns] : formatted)
        EXPECT_FALSE(columns.contains(QString())) << unit << " is measured";
    OnAllUnits(projectWindow->ToolInst);
    for (const TProjectRow& row : Manager().Rows)
        ASSERT_TRUE(row.Instrumented) << row.Caption;
    EXPECT_EQ(figures(), formatted) << "instrumented";
    OnAllUnits(projectWindow->ToolForm);
    EXPECT_EQ(figures(), formatted) << "an instrumented unit formatted again";
    OnAllUnits(projectWindow->ToolDeIn);
    EXPECT_EQ(figures(), formatted) << "de-instrumented";
}

TEST_F(UserPathTest, BranchRangesAndInstrumentationStateSurviveARestart) {
    OpenDemo();
    OnAllUnits(projectWindow->ToolInst);
    struct TState {
        std::string Caption;
        bool Instrumented;
        std::int32_t First, Last;
        QString Shown;
        bool operator==(const TState&) const = default;
    };
    const auto state = [this] {
        std::vector<TState> rows;
        for (int r = 0; r < projectWindow->ListView1->rowCount(); ++r) {
            const TProjectRow& row = Manager().Rows[r];
            rows.push_back({row.Caption, row.Instrumented, row.Module.FirstBranch,
                            row.Module.LastBranch, projectWindow->ListView1->item(r, 1)->text()});
        }
        return rows;
    };
    const std::vector<TState> before = state();
    ASSERT_EQ(before.size(), Manager().Rows.size());
    for (const TState& row : before) {
        EXPECT_TRUE(row.Instrumented) << row.Caption;
        EXPECT_GT(row.Last, row.First) << row.Caption;
    }
    const std::int32_t maxHit = Manager().max_hit;
    const std::string project = main->RecentFiles().Projects().front();

    Restart();
    ASSERT_FALSE(main->RecentFiles().Projects().empty());
    EXPECT_EQ(main->RecentFiles().Projects().front(), project);
    main->LoadSourceFile(main->RecentFiles().Projects().front());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(Manager().max_hit, maxHit);
}

// Every command that formats rewrites the instrumented units (and may space
// or case their probes as it spaces other calls); the project keeps its
// ranges, also after a restart, and its next run is imported and shown whole.
struct TFormattingCommand {
    const char* Name;
    void (*Run)(TFrmMainWickamNormal& main, TFrmProject& project);
};
const TFormattingCommand kFormattingCommands[] = {
    {"Check Anomalies",
     [](TFrmMainWickamNormal&, TFrmProject& project) {
         project.SelectAll1Click();
         project.CheckScopes->trigger();
     }},
    {"Format (F9) on each unit",
     [](TFrmMainWickamNormal& main, TFrmProject& project) {
         std::vector<std::string> units;
         for (const TProjectRow& row : project.Manager.Rows)
             units.push_back(row.Module.ModuleFile);
         for (const std::string& unit : units) {
             main.LoadSourceFile(unit);
             main.Menu.item("Format1")->trigger();
         }
     }},
    {"the call graph's Build",
     [](TFrmMainWickamNormal& main, TFrmProject&) {
         main.Menu.item("CallGraph1")->trigger();
         TFrmCallGraph* graph = main.findChild<TFrmCallGraph*>();
         ASSERT_NE(graph, nullptr);
         graph->BtnBuild->click();
     }},
};

class FormattedInstrumentedProjectTest : public UserPathTest,
                                         public ::testing::WithParamInterface<TFormattingCommand> {
};

TEST_P(FormattedInstrumentedProjectTest, KeepsItsRangesAndItsNextImport) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    OpenDemo();
    OnAllUnits(projectWindow->ToolInst);
    std::map<std::string, std::string> instrumented;
    for (const TProjectRow& row : Manager().Rows)
        instrumented[row.Module.ModuleFile] = ReadBytes(row.Module.ModuleFile);
    const std::map<std::string, QString> ranges = ShownRanges();
    ASSERT_EQ(ranges, RangesOfProbes());

    GetParam().Run(*main, *projectWindow);
    bool rewritten = false;
    for (const auto& [file, text] : instrumented)
        rewritten = rewritten || ReadBytes(file) != text;
    EXPECT_TRUE(rewritten) << "the command formats the units";
    EXPECT_EQ(ShownRanges(), ranges);

    const std::string project = Manager().DprFile;
    Restart();
    main->LoadSourceFile(project);
    EXPECT_EQ(ShownRanges(), ranges) << "reopened";
    EXPECT_EQ(ShownRanges(), RangesOfProbes());
    BuildAllAndRun();
    ExpectTheRunShown(std::string("after ") + GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Commands, FormattedInstrumentedProjectTest,
                         ::testing::ValuesIn(kFormattingCommands), [](const auto& info) {
                             std::string name;
                             for (const char c : std::string(info.param.Name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// A program and its test program in one folder, sharing a unit: each is
// instrumented, built and run in turn, then, after a restart, each reopened
// and its results imported. Neither touches the other's run data.
TEST_F(UserPathTest, TwoProjectsOfOneFolderKeepTheirOwnRunData) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    const std::string tally = WriteTallyProject();
    WriteBytes(tally + "/CountingTest.dpr",
               "program CountingTest;\nuses\n  Tally in 'Tally.pas';\nvar\n  I: Integer;\n"
               "begin\n  for I := 1 to 3 do\n    WriteLn(Step(I));\n  WriteLn(Kind(2));\n"
               "end.\n");
    const std::map<std::string, std::int64_t> testCalls = {{"Step", 3}, {"Kind", 1}};
    const std::vector<std::string> copies = RunEachThenReopen(
        {{tally + "/Counting.dpr", kTallyCalls}, {tally + "/CountingTest.dpr", testCalls}});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(fs::path(copies[0]).parent_path(), fs::path(copies[1]).parent_path())
        << "each project's copy lies in a place of its own";
}

// Combine Units over the instrumented and built demo: the combined unit's uses
// clauses name the runtime unit as its file is named, and the compiler (asked
// by "compile it?") finds every unit.
TEST_F(UserPathTest, ACombinedInstrumentedProjectCompiles) {
    if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
    OpenDemo();
    OnAllUnits(projectWindow->ToolInst);
    BuildAllAndRun();
    const std::size_t seen = dialogs.shown().size();
    dialogs.answerQuestion(true);  // compile the combined unit
    projectWindow->SelectAll1Click();
    projectWindow->CombineUnits1->trigger();
    const std::string combined =
        (fs::path(Manager().DprFile).parent_path() / "CombinedUnit.pas").string();
    ASSERT_TRUE(fs::exists(combined));
    const std::string text = ReadBytes(combined);
    EXPECT_NE(text.find("_Instr_"), std::string::npos) << text.substr(0, 400);
    ASSERT_GT(dialogs.shown().size(), seen + 1) << "the question, then the compile's answer";
    EXPECT_EQ(dialogs.shown().back().kind, TScriptedDialogs::TKind::Information)
        << dialogs.shown().back().text.toStdString();
    EXPECT_EQ(dialogs.shown().back().text, DMStrings().GetText("@success"));
    for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
        EXPECT_FALSE(FrmErrors()->LBErrors->item(line)->text().contains("Can't find unit"))
            << FrmErrors()->LBErrors->item(line)->text().toStdString();
}

// Instrument and De-Instrument on units already in that state leave them as
// they are and say so, unit by unit, in the error list.
TEST_F(UserPathTest, ACommandThatSkipsUnitsNamesThemAndWhy) {
    OpenDemo();
    const auto listed = [] {
        std::set<std::string> lines;
        for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
            lines.insert(FrmErrors()->LBErrors->item(line)->text().toStdString());
        return lines;
    };
    for (const auto& [tool, reason] :
         {std::pair{projectWindow->ToolDeIn, "not instrumented: "},
          std::pair{projectWindow->ToolInst, "already instrumented: "}}) {
        SCOPED_TRACE(reason);
        if (tool == projectWindow->ToolInst) OnAllUnits(projectWindow->ToolInst);
        std::map<std::string, std::string> before;
        std::set<std::string> expected;
        for (int row = 0; row < projectWindow->ListView1->rowCount(); ++row)
            expected.insert(reason + projectWindow->ListView1->item(row, 0)->text().toStdString());
        for (const TProjectRow& row : Manager().Rows)
            before[row.Module.ModuleFile] = ReadBytes(row.Module.ModuleFile);
        OnAllUnits(tool);
        EXPECT_EQ(listed(), expected);
        EXPECT_TRUE(FrmErrors()->isVisible());
        for (const auto& [file, text] : before)
            EXPECT_EQ(ReadBytes(file), text) << file << " stays as it was";
    }
}

// An import after instrumenting (the branch-name file written, no run yet)
// names the result files it misses, and only them.
TEST_F(UserPathTest, AnImportNamesExactlyTheFilesItMisses) {
    OpenDemo();
    OnAllUnits(projectWindow->ToolInst);
    const fs::path copy = fs::path(Manager().DprFile).parent_path();
    ASSERT_TRUE(fs::exists(copy / "__n_.qv"));
    ASSERT_FALSE(fs::exists(copy / "__p_.qv.1"));
    const std::size_t seen = dialogs.shown().size();
    main->Menu.item("ImportResults1")->trigger();
    ASSERT_EQ(dialogs.shown().size(), seen + 1);
    const std::string message = dialogs.shown().back().text.toStdString();
    EXPECT_EQ(dialogs.shown().back().kind, TScriptedDialogs::TKind::Error);
    EXPECT_NE(message.find((copy / "__p_.qv.*").string()), std::string::npos) << message;
    EXPECT_EQ(message.find("__n_.qv"), std::string::npos) << message;
}

}  // namespace

// A real program of several units, named without their files and kept as
// ".pp" files (the Pascal rewriter of the Free Pascal sources' parser
// package): after Instrument all, the program file names the runtime unit,
// and every unit the project manager found either holds probes or is named
// in the error list with the reason its parse stopped.
TEST_F(UserPathTest, InstrumentAllInstrumentsEveryUnitOrSaysWhyNot) {
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
    const fs::path package = fs::path(root) / "packages" / "fcl-passrc";
    const fs::path copy = folder.File("passrc");
    fs::create_directories(copy);
    std::set<std::string> units;
    for (const auto& entry : fs::directory_iterator(package / "src"))
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), copy / entry.path().filename());
            if (entry.path().extension() == ".pp") units.insert(entry.path().stem().string());
        }
    fs::copy_file(package / "examples" / "pasrewrite.pp", copy / "pasrewrite.dpr");
    main->LoadSourceFile((copy / "pasrewrite.dpr").string());
    OnAllUnits(projectWindow->ToolInst);

    EXPECT_NE(ReadBytes(Manager().DprFile).find("_Instr_"), std::string::npos) << Manager().DprFile;
    std::vector<std::string> lines;
    for (int line = 0; line < FrmErrors()->LBErrors->count(); ++line)
        lines.push_back(FrmErrors()->LBErrors->item(line)->text().toStdString());
    std::set<std::string> found;
    int instrumented = 0;
    for (const TProjectRow& row : Manager().Rows) {
        if (row.Missing()) continue;
        const std::string file = row.Module.ModuleFile;
        found.insert(fs::path(file).stem().string());
        if (!ProbesIn(ReadBytes(file)).empty()) {
            ++instrumented;
            continue;
        }
        const std::string name = fs::path(file).filename().string();
        EXPECT_TRUE(std::any_of(
            lines.begin(), lines.end(),
            [&](const std::string& line) { return line.find(name) != std::string::npos; }))
            << name << " keeps its text without a line in the error list";
    }
    // The program uses four units of the package's sources.
    std::set<std::string> used;
    std::set_intersection(found.begin(), found.end(), units.begin(), units.end(),
                          std::inserter(used, used.begin()));
    EXPECT_EQ(used.size(), 4u) << "units of the package the project manager found";
    EXPECT_GT(instrumented, 0);
}
