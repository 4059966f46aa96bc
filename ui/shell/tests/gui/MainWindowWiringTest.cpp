// The windows that other parts build, wired into a real main window as the
// program wires them (project manager, AttachRunWindows, the real engine):
// the structure-chart command (F11, "-s" in the server with its window id and
// the show request), the call graph (View > Call Graph and the project
// manager's command on a fixture project, its ".cg" across Close All and a
// reopening), the profile report's title and the profile window's chart
// button. Every expectation is held against the fixture's own text, read by
// the test's own scan.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

#include "engine/SettingsStore.h"
#include "engine/Utilities.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "ui/kit/ErrorList.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProfileReport.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/SetupDialog.h"
#include "ui/shell/tests/support/ImplementedRoutines.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"
#include "ui/views/CallGraphWindow.h"
#include "ui/views/NassiReport.h"
#include "ui/views/StructosWindow.h"
#include "views/CallGraphFile.h"
#include "views/ChartBoard.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/IfThenBlock.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCallProject = fs::path(WK_SOURCE_ROOT) / "views/tests/fixtures/CallProject";

std::set<std::string> ItemsOf(const QComboBox* box) {
    std::set<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.insert(box->itemText(i).toStdString());
    return items;
}

class MainWindowWiring : public ::testing::Test {
  protected:
    MainWindowWiring() {
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(projectWindow);
        AttachRunWindows(*main, *projectWindow);
        // The user's files are formatted where they are, as the fixture copy allows.
        main->PasPPrint1.Options.OverwritePAS = true;
        for (const char* name : {"CallDemo.dpr", "Shapes.pas", "Walker.pas"})
            fs::copy_file(kCallProject / name, folder.File(name));
    }
    ~MainWindowWiring() override {
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    TFrmSource* Viewer() const { return main->findChild<TFrmSource*>(); }
    // Every routine the fixture project's units implement, read by the test itself.
    std::set<std::string> RoutinesOfTheProject() const {
        std::set<std::string> routines;
        for (const char* name : {"Shapes.pas", "Walker.pas"})
            routines.merge(ImplementedRoutines(ReadBytes(folder.File(name))));
        return routines;
    }
    void Trigger(const char* item) const {
        ASSERT_TRUE(main->Menu.item(item)->isEnabled()) << item;
        main->Menu.item(item)->trigger();
    }

    TTempFolder folder;
    TScriptedDialogs dialogs;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* projectWindow = ProjectWindowFor(*main);
};

TEST_F(MainWindowWiring, NassiChartsShowTheChartWindowWithAChartPerRoutineAndClicksReachTheSource) {
    const std::string unit = folder.File("Shapes.pas");
    main->LoadSourceFile(unit);
    Trigger("ReportNassi1");
    TFrmStructos* charts = FrmStructosIfExists();
    ASSERT_NE(charts, nullptr);
    EXPECT_TRUE(charts->isVisible());
    EXPECT_EQ(ItemsOf(charts->CBFuncs), ImplementedRoutines(ReadBytes(unit)));
    EXPECT_EQ(charts->SourceFile, unit);
    EXPECT_EQ(charts->SourceAge, FileDate(unit));
    EXPECT_TRUE(main->Menu.item("Structograms1")->isEnabled());

    // A click on the first statement of a chart selects its line in the viewer.
    charts->Select("TShape.Grow");
    const auto [x, y] = charts->Navigation().ProbePoint(TChartArrow::Down);
    charts->Check_Coordinate(x, y);
    ASSERT_NE(charts->Navigation().Selected(), nullptr);
    TMyRichEdit* editor = Viewer()->ActiveEditor();
    int line = 0;
    int column = 0;
    editor->getCursorPosition(&line, &column);
    EXPECT_NE(editor->text(line).toStdString().find("Size := Size + By"), std::string::npos)
        << editor->text(line).toStdString();

    // Unchanged, the file is not parsed again: the same window shows it.
    Trigger("ReportNassi1");
    EXPECT_EQ(FrmStructosIfExists(), charts);

    EXPECT_TRUE(main->CloseAll1Click());
    EXPECT_EQ(FrmStructosIfExists(), nullptr) << "Close All frees the chart window";
}

// The options dialog's sample charted as a user charts a file (F11): the goto is a block of its
// if's then part, and the label it jumps to a block before the if.
TEST_F(MainWindowWiring, TheOptionsSampleChartShowsItsGotoAndItsLabel) {
    TShellSettings settings;
    TMemorySettingsStore key;
    const std::string sample = TFSetup(nullptr, settings, key, {}).SampleSource.toStdString();
    ASSERT_NE(sample.find("goto stopit;"), std::string::npos) << sample;
    const std::string file = folder.File("Sample.pas");
    std::ofstream(file, std::ios::binary) << sample;
    main->LoadSourceFile(file);
    Trigger("ReportNassi1");
    TFrmStructos* charts = FrmStructosIfExists();
    ASSERT_NE(charts, nullptr);
    const int index = charts->Board().IndexOfName("TmyType.Method1");
    ASSERT_GE(index, 0);
    const auto words = [](const std::string& text) {
        return QString::fromStdString(LowerCase(text)).simplified().toStdString();
    };
    std::vector<std::string> sequence;
    const TIfThenBlock* jump = nullptr;
    for (TNassiBlock* block : charts->Board().Chart(static_cast<std::size_t>(index)).Children()) {
        if (block->Kind() == TNassiKind::IfThen && !jump)
            jump = static_cast<const TIfThenBlock*>(block);
        sequence.push_back(block->Kind() == TNassiKind::Plain ? words(block->Text()) : "(block)");
    }
    ASSERT_FALSE(sequence.empty());
    EXPECT_EQ(sequence.front(), "stopit:");
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(jump->ThenPart(), nullptr);
    std::vector<std::string> thenTexts;
    ForEachBlock(*jump->ThenPart(), [&](TNassiBlock& block) {
        if (block.Kind() == TNassiKind::Plain) thenTexts.push_back(words(block.Text()));
    });
    EXPECT_EQ(thenTexts, std::vector<std::string>{"goto stopit"});
}

TEST_F(MainWindowWiring, TheWizardsChartCommandAlsoPreparesAndShowsTheChartReport) {
    const std::string unit = folder.File("Shapes.pas");
    main->LoadSourceFile(unit);
    int previews = 0;
    SetReportPreviewer([&previews](const TReport&, QWidget*) { ++previews; });
    main->ClkFrmStructos({}, true);
    SetReportPreviewer({});
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(fs::exists(PreparedReportFile(unit))) << "saved beside the source";
    ASSERT_NE(FrmStructosIfExists(), nullptr);
    EXPECT_TRUE(FrmStructosIfExists()->isVisible());
}

TEST_F(MainWindowWiring, TheServersChartAnswerIsAWindowIdThatTheShowRequestRaises) {
    const TScopedValue<bool> server(ServerMode, true);
    // A server with a display: it shows its chart window.
    const TScopedValue<bool> display(TFrmMainWickamNormal::AssumeDisplay, true);
    // As the server starts: the output goes to the results folder.
    main->PasPPrint1.Options.OverwritePAS = false;
    const std::string unit = folder.File("Shapes.pas");
    const TMessageReply reply =
        main->arguments(4, QString("wickam -srv -s \"%1\"").arg(unit.c_str()).toUtf8());
    bool isNumber = false;
    const qint64 id = reply.text.toLongLong(&isNumber);
    ASSERT_TRUE(isNumber && id > 0) << reply.text.toStdString();
    TFrmStructos* charts = FrmStructosIfExists();
    ASSERT_NE(charts, nullptr);
    EXPECT_EQ(ItemsOf(charts->CBFuncs), ImplementedRoutines(ReadBytes(unit)));
    EXPECT_EQ(ReadBytes(unit), ReadBytes((kCallProject / "Shapes.pas").string()))
        << "the chart command formats nothing";

    charts->hide();
    EXPECT_TRUE(main->show(id));
    EXPECT_TRUE(charts->isVisible());
    EXPECT_FALSE(main->show(id + 1)) << "an id never given";
    EXPECT_FALSE(main->show(0)) << "the server's main window stays hidden";

    // A new parse makes a new window; the old id names nothing any more.
    fs::copy_file(kCallProject / "Walker.pas", folder.File("Other.pas"));
    const TMessageReply second = main->arguments(
        4, QString("wickam -srv -s \"%1\"").arg(folder.File("Other.pas").c_str()).toUtf8());
    EXPECT_NE(second.text.toLongLong(), id);
    EXPECT_FALSE(main->show(id));
    EXPECT_TRUE(main->show(second.text.toLongLong()));
}

TEST_F(MainWindowWiring, TheHtmlPageOfTheChartsNamesEveryRoutineOfTheFile) {
    const TScopedValue<bool> server(ServerMode, true);
    main->PasPPrint1.Options.OverwritePAS = false;
    const std::string unit = folder.File("Shapes.pas");
    const TMessageReply reply =
        main->arguments(4, QString("wickam -srv -sj \"%1\"").arg(unit.c_str()).toUtf8());
    const std::string page = reply.text.toStdString();
    ASSERT_TRUE(fs::exists(page)) << page;
    const std::string html = ReadBytes(page);
    for (const std::string& routine : ImplementedRoutines(ReadBytes(unit)))
        EXPECT_NE(html.find("<b>" + routine + "</b>"), std::string::npos) << routine;
    // Drawn 640 pixels wide at most, in a window that the server keeps no
    // longer than the request: no window shows its charts.
    const std::size_t source = html.find("<img src=\"") + std::string("<img src=\"").size();
    const QImage picture(
        QUrl(QString::fromStdString(html.substr(source, html.find('"', source) - source)))
            .toLocalFile());
    EXPECT_GT(picture.width(), 0);
    EXPECT_LE(picture.width(), 640);
    EXPECT_EQ(FrmStructosIfExists(), nullptr);
}

TEST_F(MainWindowWiring, TheServerFreesTheChartsOfItsWindowWhenTheWindowIsClosed) {
    const TScopedValue<bool> server(ServerMode, true);
    const TScopedValue<bool> display(TFrmMainWickamNormal::AssumeDisplay, true);
    main->PasPPrint1.Options.OverwritePAS = false;
    const std::string unit = folder.File("Shapes.pas");
    main->arguments(4, QString("wickam -srv -s \"%1\"").arg(unit.c_str()).toUtf8());
    const QPointer<TFrmStructos> charts = FrmStructosIfExists();
    ASSERT_FALSE(charts.isNull());
    EXPECT_TRUE(charts->isVisible()) << "kept while it shows them";
    charts->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(charts.isNull());
    EXPECT_EQ(FrmStructosIfExists(), nullptr);
}

// A format whose output cannot be put in place (here: the symbol file cannot
// count the unit's 65,536 declarations) says why in the error list, as the
// engine's own errors do, and the unit stays as it was.
TEST_F(MainWindowWiring, AFormatThatCannotPutItsOutputInPlaceSaysWhyInTheErrorList) {
    std::string text = "unit Many;\ninterface\nvar\n  v0";
    for (int index = 1; index < 65536; ++index)
        text += ", v" + std::to_string(index);
    text += ": Integer;\nimplementation\nend.\n";
    const std::string unit = folder.File("Many.pas");
    std::ofstream(unit, std::ios::binary) << text;
    main->LoadSourceFile(unit);
    EXPECT_NO_THROW(Trigger("Format1")) << "no failure escapes the command";
    QStringList listed;
    for (int row = 0; row < FrmErrors()->LBErrors->count(); ++row)
        listed << FrmErrors()->LBErrors->item(row)->text();
    EXPECT_TRUE(listed.join("\n").contains("Error writing symbol tree file"))
        << listed.join("\n").toStdString();
    EXPECT_TRUE(FrmErrors()->isVisible());
    EXPECT_EQ(ReadBytes(unit), text);
}

TEST_F(MainWindowWiring, TheCallGraphOfAProjectIsMadeKeptInItsFileAndReadWhenItOpensAgain) {
    const std::string project = folder.File("CallDemo.dpr");
    main->LoadSourceFile(project);
    const std::set<std::string> routines = RoutinesOfTheProject();

    Trigger("CallGraph1");
    TFrmCallGraph* window = FrmCallGraphIfExists();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const std::vector<std::string>& funcs = main->CallGraph.Funcs().Items();
    EXPECT_EQ(std::set<std::string>(funcs.begin(), funcs.end()), routines);
    EXPECT_EQ(ItemsOf(window->CBClasses), (std::set<std::string>{"TShape", "(all)"}));
    // The class chosen first lists its methods, and the first is displayed.
    EXPECT_EQ(ItemsOf(window->CBFuncs), (std::set<std::string>{"Area", "Grow"}));
    ASSERT_EQ(window->TVCalledBy->topLevelItemCount(), 1);
    EXPECT_EQ(window->TVCalledBy->topLevelItem(0)->text(0).toStdString(),
              "TShape." + window->CBFuncs->currentText().toStdString());
    const auto calls = [this](const std::string& caller, const std::string& callee) {
        const auto& entries = main->CallGraph.Entries();
        return std::count_if(entries.begin(), entries.end(), [&](const TCallEntry& entry) {
            return LowerCase(entry.Caller) == LowerCase(caller) &&
                   LowerCase(entry.Callee) == LowerCase(callee);
        });
    };
    EXPECT_EQ(calls("Factorial", "Factorial"), 1);
    EXPECT_EQ(calls("WalkAll", "Step"), 1);
    const std::size_t entries = main->CallGraph.Entries().size();

    // The project manager's command over every unit gives the same graph.
    window->hide();
    projectWindow->SelectAll1Click();
    projectWindow->CallGraph1->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(main->CallGraph.Entries().size(), entries) << "no call counted twice";

    EXPECT_TRUE(main->CloseAll1Click());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(main->CallGraph.Funcs().Count(), 0u);
    const std::string cache = CallGraphFileOf(project);
    ASSERT_TRUE(fs::exists(cache));
    std::string error;
    const std::optional<TCallGraph> stored = DecodeCallGraph(ReadBytes(cache), error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(stored->Entries().size(), entries);

    main->LoadSourceFile(project);
    EXPECT_EQ(main->CallGraph.Entries().size(), entries) << "read from the project's file";
}

// The graph of the fixture project, where WalkAll and Factorial call themselves and every call
// is written as its routine is declared: boxes and tree nodes show the declared names, a
// routine's call of itself links its box to itself, and following a link (a box's "Select")
// names the routine in the Function box.
TEST_F(MainWindowWiring, TheCallGraphShowsRoutinesAsDeclaredAndFollowsALink) {
    main->LoadSourceFile(folder.File("CallDemo.dpr"));
    const std::set<std::string> routines = RoutinesOfTheProject();
    Trigger("CallGraph1");
    TFrmCallGraph* window = FrmCallGraphIfExists();
    ASSERT_NE(window, nullptr);
    const auto choose = [](QComboBox* box, const QString& text) {
        const int item = box->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        box->setCurrentIndex(item);
        emit box->activated(item);
    };
    choose(window->CBClasses, "(all)");
    choose(window->CBFuncs, "WalkAll");
    ASSERT_EQ(window->Model().History().front(), "WalkAll");

    const TDisplayBox* walkAll = nullptr;
    const TDisplayBox* step = nullptr;
    for (const TDisplayBox& box : window->Model().Boxes()) {
        EXPECT_TRUE(routines.contains(box.Caption)) << box.Caption;
        const std::string lower = LowerCase(box.Caption);
        if (lower == "walkall") {
            EXPECT_EQ(walkAll, nullptr) << "a second box of WalkAll in column " << box.Column;
            walkAll = &box;
        }
        if (lower == "step") step = &box;
    }
    ASSERT_NE(walkAll, nullptr);
    EXPECT_EQ(std::count(walkAll->Links.begin(), walkAll->Links.end(), walkAll->Id), 1)
        << "WalkAll's call of itself";
    for (QTreeWidget* tree : {window->TVCalled, window->TVCalledBy})
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            EXPECT_TRUE(routines.contains((*it)->text(0).toStdString()))
                << (*it)->text(0).toStdString();

    ASSERT_NE(step, nullptr);
    const QPoint at(step->Left + 12, step->Top + 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, window->PaintBox1->mapToGlobal(at),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(window->PaintBox1, &press);
    window->findChild<QAction*>("Select1")->trigger();
    EXPECT_EQ(window->Model().History().front(), "Step");
    EXPECT_EQ(window->CBClasses->currentText(), "(all)");
    EXPECT_EQ(window->CBFuncs->currentText(), "Step");
}

TEST_F(MainWindowWiring, TheProfileReportNamesTheOpenedProjectAndAChartIsShownAtARoutine) {
    const std::string project = folder.File("CallDemo.dpr");
    main->LoadSourceFile(project);
    EXPECT_EQ(RProfileReport().Title(), "Project CallDemo.dpr - Profile");
    EXPECT_EQ(RProfileReport().Footer(), QString::fromStdString("Project " + project));

    // Reports > Profiling Results, as after an import that read nothing: the
    // profile window's empty detail list is not printed, and the user is told.
    main->Menu.item("ReportProfiling1")->setEnabled(true);
    main->Menu.item("ReportProfiling1")->trigger();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().text, "The detail list is empty: there is nothing to print.");
    EXPECT_NE(main->findChild<TFrmProfile*>(), nullptr);

    // What the profile window's chart button asks for.
    main->ShowChartsOf(folder.File("Shapes.pas"), "Factorial");
    TFrmStructos* charts = FrmStructosIfExists();
    ASSERT_NE(charts, nullptr);
    EXPECT_TRUE(charts->isVisible());
    EXPECT_EQ(charts->CBFuncs->currentText(), "Factorial");
}

TEST_F(MainWindowWiring, OrderWindowsPlacesEveryWindowInItsColumn) {
    main->LoadSourceFile(folder.File("CallDemo.dpr"));
    main->LoadSourceFile(folder.File("Shapes.pas"));
    main->QMainWindow::show();
    Trigger("OrderWindows1");
    // A hidden window has no frame yet: Qt keeps its frame's corner, and
    // its frame will be as large as its client in a frame like the main
    // window's.
    const QRect mainFrame = main->frameGeometry();
    const QRect mainClient = main->geometry();
    const QMargins margins(mainClient.left() - mainFrame.left(), mainClient.top() - mainFrame.top(),
                           mainFrame.right() - mainClient.right(),
                           mainFrame.bottom() - mainClient.bottom());
    const auto frameOf = [&margins](const QWidget* window) {
        return window->isVisible()
                   ? window->frameGeometry()
                   : QRect(window->geometry().topLeft(), window->size().grownBy(margins));
    };
    const QRect work = main->screen()->availableGeometry();
    const QRect manager = frameOf(projectWindow);
    const QRect viewer = frameOf(Viewer());
    const QRect coverage = frameOf(main->findChild<TFrmCover*>());
    const QRect profile = frameOf(main->findChild<TFrmProfile*>());
    const QRect charts = frameOf(FrmStructosIfExists());
    EXPECT_EQ(viewer.left(), manager.right() + 1);
    EXPECT_EQ(viewer.top(), manager.top());
    EXPECT_EQ(viewer.right(), work.right());
    EXPECT_EQ(viewer.bottom(), work.bottom());
    EXPECT_EQ(coverage.top(), manager.bottom() + 1);
    EXPECT_EQ(profile.top(), coverage.bottom() + 1);
    EXPECT_EQ(profile.bottom(), work.bottom());
    for (const QRect& column : {coverage, profile, charts})
        EXPECT_EQ(column.left(), work.left());
    EXPECT_EQ(coverage.width(), manager.width());
    EXPECT_EQ(profile.width(), manager.width());
    // The hidden chart window is as narrow as the manager, or as it can be.
    EXPECT_EQ(charts.width(), std::max(manager.width(), FrmStructosIfExists()->minimumWidth() +
                                                            margins.left() + margins.right()));
    EXPECT_EQ(charts.top(), manager.top());
    EXPECT_EQ(charts.height(), viewer.height());
}

TEST_F(MainWindowWiring, TheViewersStatusSwitchesInstrumentAndDeInstrument) {
    main->LoadSourceFile(folder.File("CallDemo.dpr"));
    const std::string unit = folder.File("Shapes.pas");
    const std::string lone = folder.File("Lone.pas");
    WriteBytes(lone, "unit Lone;\n\ninterface\n\nimplementation\n\nend.\n");
    const auto items = [this] {
        return std::pair(main->Menu.item("Instrument1")->isEnabled(),
                         main->Menu.item("DeInstrument1")->isEnabled());
    };
    const auto instrumented = [this, &unit] {
        return projectWindow->Manager.GetBranchRange(unit).first > 0;
    };

    main->LoadSourceFile(unit);
    ASSERT_FALSE(instrumented());
    EXPECT_EQ(items(), std::pair(true, false)) << "a unit of the project, not instrumented";
    Trigger("Instrument1");
    ASSERT_TRUE(instrumented());
    EXPECT_EQ(items(), std::pair(false, true)) << "after Instrument";
    Trigger("DeInstrument1");
    ASSERT_FALSE(instrumented());
    EXPECT_EQ(items(), std::pair(true, false)) << "after De-Instrument";

    main->LoadSourceFile(lone);
    EXPECT_EQ(items(), std::pair(false, false)) << "a file outside the project";
    Viewer()->NextTab();
    EXPECT_EQ(items(), std::pair(true, false)) << "back on the project's unit";
}

}  // namespace
