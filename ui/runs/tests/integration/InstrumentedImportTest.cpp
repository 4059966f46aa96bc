// A whole instrumented run shown in the result windows: the fixture project
// instrumented through the project manager, built by Free Pascal, run, and
// imported by the profile and coverage windows over the project manager's
// ports; the figures are checked against the result file read on its own.

#include <map>

#include <gtest/gtest.h>
#include <QLabel>
#include <QTableWidget>

#include "engine/PasPPrint.h"
#include "runs/BranchNameFile.h"
#include "runs/ProfileFiles.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "ui/runs/RunResultWindows.h"
#include "ui/runs/SourceEditor.h"

namespace {

class InstrumentedImport : public ::testing::Test {
  protected:
    void SetUp() override {
        if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        CopyProfProject(folder);
        engine.Options.OverwritePAS = true;
        manager.OpenProject(folder.File("ProfProject.dpr"),
                            {folder.File("Work.pas"), folder.File("Workers.pas")}, false);
        manager.SelectAll();
        manager.ProcessSelected(tia_instrument);
        std::string output;
        ASSERT_TRUE(CompileProgram(folder.Path(), "ProfProject.dpr", "ProfProject.exe", output))
            << output;
        const TCapturedRun run = RunCaptured(QString::fromStdString(folder.File("ProfProject.exe")),
                                             {}, QString::fromStdString(folder.Path()));
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        TProfileResult result;
        ASSERT_EQ(ReadProfileResultFile(ProfileFileName(folder.Path(), 1), result),
                  TProfileReadStatus::Read);
        for (const TProfileThread& thread : result.Threads)
            for (std::size_t b = 0; b < thread.Branches.size(); ++b) {
                hits[static_cast<std::int32_t>(b + 1)] += thread.Branches[b].Hits;
                times[static_cast<std::int32_t>(b + 1)] += thread.Branches[b].Time;
            }
        ASSERT_TRUE(names.Open(folder.File("__n_.qv")));
    }

    std::int32_t FirstBranchOf(const std::string& routine) const {
        for (std::int32_t b = 1; b <= manager.max_hit; ++b)
            if (names.RoutineName(b) == routine) return b;
        return 0;
    }
    int LineOf(TMyRichEdit* editor, const QString& text) const {
        for (int line = 0; line < editor->lines(); ++line)
            if (editor->text(line).contains(text)) return line;
        return -1;
    }

    TTempFolder folder;
    TPasPPrint engine;
    TProjectManager manager{engine};
    std::map<std::int32_t, std::int64_t> hits;
    std::map<std::int32_t, std::int64_t> times;
    TBranchNameFile names;
};

TEST_F(InstrumentedImport, WindowsShowWhatTheResultFileHolds) {
    // The windows as the program holds them; the main window's part at its
    // defaults (the result files of the project's folder, all of them).
    std::uint8_t reloadFile = 2;
    QWidget owner;
    TRunResultWindows windows(&owner, manager, reloadFile, {});
    windows.ImportResults();
    TFrmProfile& profile = windows.FrmProfile();
    TFrmCover& cover = windows.FrmCover();
    TFrmSource& viewer = windows.FrmSource();
    ASSERT_TRUE(profile.isVisible());

    // Routine entries: hits and times exactly the file's, summed over threads.
    const std::int32_t factorial = FirstBranchOf("Factorial");
    ASSERT_GT(factorial, 0);
    for (const char* routine : {"Factorial", "Fails", "Uncalled", "TWorker.Execute", "Step"}) {
        const std::int32_t branch = FirstBranchOf(routine);
        std::int64_t h = -1, t = -1;
        ASSERT_TRUE(profile.InfoAboutBranch(branch, h, t)) << routine;
        EXPECT_EQ(h, hits[branch]) << routine;
        EXPECT_EQ(t, times[branch]) << routine;
    }
    EXPECT_EQ(hits[factorial], 5);

    // Coverage: exactly the branches no thread entered.
    std::vector<std::int32_t> unentered;
    for (const auto& [branch, count] : hits)
        if (count == 0) unentered.push_back(branch);
    std::vector<std::int32_t> listed;
    for (const TCoverRow& row : cover.Coverage().Rows())
        listed.push_back(row.Branch);
    EXPECT_EQ(listed, unentered);
    ASSERT_FALSE(listed.empty());

    // The viewer: at Factorial's body the status names its branch, and the
    // marks tell entered from never-entered branches.
    viewer.ShowFile(folder.File("Work.pas"));
    TMyRichEdit* editor = viewer.ActiveEditor();
    const int entry = LineOf(editor, QStringLiteral("__i_ (%1)").arg(factorial));
    ASSERT_GE(entry, 0);
    editor->setCursorPosition(entry + 1, 0);
    viewer.UpdateStatus(editor);
    EXPECT_EQ(viewer.StatusPanels[3]->text(), QStringLiteral("Branch %1, %2 times, %3 milliseconds")
                                                  .arg(factorial)
                                                  .arg(hits[factorial])
                                                  .arg(times[factorial]));
    EXPECT_EQ(editor->markersAtLine(entry), 1u << TMyRichEdit::kMarkEntered);
    const int uncalled = LineOf(editor, QStringLiteral("__i_ (%1)").arg(FirstBranchOf("Uncalled")));
    EXPECT_EQ(editor->markersAtLine(uncalled), 1u << TMyRichEdit::kMarkNeverEntered);
}

}  // namespace
