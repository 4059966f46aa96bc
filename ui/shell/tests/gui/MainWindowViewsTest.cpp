// The view windows attached to a real main window, with the real engine, the
// real source viewer and the real project manager: the scope check's result
// window (also as the tours drive it) and report, View > UML Charts,
// Reports > Units and Close All.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QAction>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QListWidget>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "engine/tests/support/EngineTestKit.h"
#include "ui/kit/ToolWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/runs/SourceWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MainWindowAdapters.h"
#include "ui/shell/TutorHost.h"
#include "ui/shell/ViewWindowsAdapters.h"
#include "ui/shell/tests/support/ProjectWindowFor.h"
#include "ui/views/ScopeErrorsWindow.h"
#include "ui/views/SourcePort.h"
#include "ui/views/UmlChartWindow.h"
#include "ui/views/tests/PreviewCatcher.h"
#include "ui/views/tests/ReportTextsOf.h"

namespace {

// Written as the formatter writes them, so that a format in place keeps the
// lines. Beta uses Alpha's class and keeps a global only one routine uses.
const char* const kAlpha =
    "unit Alpha;\n\ninterface\n\ntype\n  TBase = class\n    procedure Run; virtual;\n  end;\n\n"
    "implementation\n\nprocedure TBase.Run;\nbegin\nend;\n\nend.\n";
const char* const kBeta =
    "unit Beta;\n\ninterface\n\nuses\n  Alpha;\n\ntype\n  TDerived = class(TBase)\n"
    "    procedure Run; override;\n  end;\n\nvar\n  Counter: Integer;\n\nimplementation\n\n"
    "procedure TDerived.Run;\nbegin\n  inherited;\n  Counter := 1;\nend;\n\nend.\n";
const char* const kProject = "program Gamma;\n\nuses\n  Alpha,\n  Beta;\n\nbegin\nend.\n";

// The number (from 1) of the first line of `file` that holds `text`; 0 when none.
int LineOf(const std::string& file, const std::string& text) {
    const std::string content = ReadTextFile(file);
    const std::size_t at = content.find(text);
    if (at == std::string::npos) return 0;
    return 1 + static_cast<int>(std::count(content.begin(), content.begin() + at, '\n'));
}

// The tool tip that resting the pointer at `pos` of `viewport` brings up;
// empty when none. A marker tip stands there first: a hover over nothing
// leaves it (hiding a tip takes a while), a hover over a row replaces it.
QString ToolTipAt(QWidget& viewport, QPoint pos) {
    static const QString marker = QStringLiteral("(no tip)");
    const QPoint global = viewport.mapToGlobal(pos);
    QToolTip::showText(global, marker, &viewport);
    QHelpEvent event(QEvent::ToolTip, pos, global);
    QApplication::sendEvent(&viewport, &event);
    const QString text = QToolTip::text();
    return text == marker ? QString() : text;
}

// True when a dark line runs along `length` pixels from `from` in steps of
// `step` (most of its pixels darker than the paper), at one of the offsets
// `shifts` across it.
bool DarkLineNear(const QImage& image, QPoint from, QPoint step, int length, QPoint across,
                  int shiftFrom, int shiftTo) {
    for (int shift = shiftFrom; shift <= shiftTo; ++shift) {
        int dark = 0;
        for (int i = 0; i < length; ++i) {
            const QPoint at = from + step * i + across * shift;
            if (image.rect().contains(at) && qGray(image.pixel(at)) < 170) ++dark;
        }
        if (dark * 10 >= length * 8) return true;
    }
    return false;
}

class MainWindowViewsTest : public ::testing::Test {
  protected:
    MainWindowViewsTest() {
        SetToolWindowOwner(main.get());
        main->AttachProjectManager(project);
        AttachViewWindows(*main, AttachRunWindows(*main, *project));
        main->PasPPrint1.Options.OverwritePAS = true;
        // The scope check's "used locally only" finding.
        main->Settings.Anomalies.set(4);
        main->HandScopeCheckSettingsToEngine();
        WriteTextFile(alpha, kAlpha);
        WriteTextFile(beta, kBeta);
    }
    ~MainWindowViewsTest() override {
        main.reset();
        SetToolWindowOwner(nullptr);
    }

    bool enabled(const char* item) const { return main->Menu.item(item)->isEnabled(); }
    TFrmSource& viewer() const { return *main->findChild<TFrmSource*>(); }
    // Formats `file` in the viewer, which writes its symbol file beside it.
    void format(const std::string& file) {
        main->LoadSourceFile(file);
        main->BtnPrettyClick();
    }
    // The text of the report that `command` previews, printed from the
    // preview into `pdfName`; nullopt without pdftotext.
    std::optional<QString> previewedText(const std::function<void()>& command,
                                         const std::string& pdfName) const {
        const std::string pdf = folder / pdfName;
        EXPECT_TRUE(PreviewToPdf(command, pdf)) << "no preview opened";
        return PdfText(pdf);
    }
    // Beta's scope check from the menu, after Alpha's symbol file is written.
    void checkBeta() {
        format(alpha);
        main->LoadSourceFile(beta);
        main->Menu.item("CheckAnomalies1")->trigger();
    }

    TTempFolder folder;
    const std::string alpha = folder / "alpha.pas";
    const std::string beta = folder / "beta.pas";
    TScopedDictionary dictionary;
    TScriptedDialogs dialogs;
    std::unique_ptr<TFrmMainWickamNormal> main = std::make_unique<TFrmMainWickamNormal>();
    TFrmProject* project = ProjectWindowFor(*main);
};

TEST_F(MainWindowViewsTest, TheCommandsAreAvailableByTheMenuStateRules) {
    EXPECT_TRUE(enabled("UMLCharts1"));
    EXPECT_FALSE(enabled("ReportUnits1")) << "no project is open";
    EXPECT_FALSE(enabled("ReportScope1")) << "no scope check has run";
    EXPECT_FALSE(enabled("AnomalieResults1"));
    main->LoadSourceFile(beta);
    EXPECT_TRUE(enabled("CheckAnomalies1"));
    EXPECT_EQ(main->ProcessCommand("wickam -k").find("not available"), std::string::npos);
}

TEST_F(MainWindowViewsTest, AScopeCheckShowsItsLinesAndSourceOpensTheFindingsLine) {
    checkBeta();
    TFrmScopeErrors& results = *FrmScopeErrors();
    ASSERT_TRUE(results.isVisible());
    EXPECT_EQ(results.windowTitle(), "Scope Check Results");
    QStringList shown;
    for (int row = 0; row < results.LBScopeErrors->count(); ++row)
        shown << results.LBScopeErrors->item(row)->text();
    const int counterLine = LineOf(beta, "Counter:");
    ASSERT_GT(counterLine, 0);
    const int header = shown.indexOf("\"Counter\" used locally only.");
    ASSERT_GE(header, 0) << shown.join("\n").toStdString();
    EXPECT_TRUE(shown[header + 1].contains("in line " + QString::number(counterLine)));
    EXPECT_TRUE(enabled("AnomalieResults1"));
    EXPECT_TRUE(enabled("ReportScope1"));

    main->LoadSourceFile(alpha);
    results.LBScopeErrors->setCurrentRow(header);
    results.BtnSrc->click();
    EXPECT_EQ(viewer().ActiveFileName(), beta);
    int line = -1;
    int column = -1;
    viewer().ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(line, counterLine - 1);

    results.close();
    main->Menu.item("AnomalieResults1")->trigger();
    EXPECT_TRUE(results.isVisible());
    EXPECT_EQ(results.LBScopeErrors->count(), shown.size());
}

// The project manager's Check Anomalies, pressed as Ctrl+Shift+K over all its
// units, ends as the menu's command does: in the results window.
TEST_F(MainWindowViewsTest, TheProjectManagersCheckAnomaliesShowsTheResultsWindow) {
    const std::string gamma = folder / "gamma.dpr";
    WriteTextFile(gamma, kProject);
    main->LoadSourceFile(gamma);
    ASSERT_EQ(project->ListView1->rowCount(), 2) << "Alpha and Beta";
    project->show();
    project->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(project, 30000));
    project->ListView1->setFocus();
    project->ListView1->selectAll();

    QTest::keyClick(project->ListView1, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    TFrmScopeErrors* results = FrmScopeErrors();
    ASSERT_NE(results, nullptr) << "no results window was made";
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(results->windowTitle(), "Scope Check Results");
    QStringList shown;
    for (int row = 0; row < results->LBScopeErrors->count(); ++row)
        shown << results->LBScopeErrors->item(row)->text();
    EXPECT_TRUE(shown.contains("\"Counter\" used locally only.")) << shown.join("\n").toStdString();
    EXPECT_TRUE(enabled("AnomalieResults1"));
    EXPECT_TRUE(dialogs.shown().empty()) << "no message besides the window";
}

TEST_F(MainWindowViewsTest, TheToursPressSourceOnAnEntryThroughTheirPort) {
    ITourScopeWindow* port = TourScopeWindow();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->Window(), nullptr) << "no results shown yet";
    checkBeta();
    TFrmScopeErrors& results = *FrmScopeErrors();
    EXPECT_EQ(port->Window(), &results);
    int header = -1;
    for (int row = 0; row < results.LBScopeErrors->count() && header < 0; ++row)
        if (results.LBScopeErrors->item(row)->text() == "\"Counter\" used locally only.")
            header = row;
    ASSERT_GE(header, 0);

    main->LoadSourceFile(alpha);
    port->ShowSourceOf(header);
    EXPECT_EQ(results.LBScopeErrors->currentRow(), header);
    EXPECT_EQ(viewer().ActiveFileName(), beta);
    int line = -1;
    int column = -1;
    viewer().ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(line, LineOf(beta, "Counter:") - 1);
    EXPECT_THROW(port->ShowSourceOf(results.LBScopeErrors->count()), std::runtime_error);

    main.reset();
    EXPECT_EQ(TourScopeWindow(), nullptr) << "the port went with the main window";
}

TEST_F(MainWindowViewsTest, TheScopeReportPrintsTheResultsFromTheMenuAndTheWindow) {
    checkBeta();
    const auto text =
        previewedText([this] { main->Menu.item("ReportScope1")->trigger(); }, "scope.pdf");
    if (!text) GTEST_SKIP() << "pdftotext is missing";
    EXPECT_TRUE(text->contains("Project beta.pas - Scope Check")) << text->toStdString();
    EXPECT_TRUE(text->contains("\"Counter\" used locally only.")) << text->toStdString();

    // The window's "&Report" runs the same command.
    const auto again = previewedText([] { FrmScopeErrors()->BitBtn2->click(); }, "again.pdf");
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->contains("\"Counter\" used locally only."));
}

TEST_F(MainWindowViewsTest, UmlChartsBuildsTheChartOfTheActiveUnitsSymbolFile) {
    format(alpha);
    main->Menu.item("UMLCharts1")->trigger();
    QPointer<TFrmUMLGraph> chart = FrmUMLGraph();
    ASSERT_TRUE(chart->isVisible());
    const TUmlClass* base = chart->Document.Model.Find("TBase");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->FileName, alpha);
    EXPECT_EQ(chart->Document.Model.Find("TDerived"), nullptr) << "Beta is not the active file";
    EXPECT_EQ(chart->windowTitle().toStdString(), folder / "alpha.clg");

    // The chart's member click finds the method in the source viewer.
    main->LoadSourceFile(beta);
    ASSERT_NE(SourcePort(), nullptr);
    SourcePort()->LoadSourceFile(base->FileName);
    EXPECT_TRUE(SourcePort()->Search("TBase.Run", true));
    int line = -1;
    int column = -1;
    viewer().ActiveEditor()->getCursorPosition(&line, &column);
    EXPECT_EQ(viewer().ActiveFileName(), alpha);
    EXPECT_EQ(line + 1, LineOf(alpha, "TBase.Run")) << "the first place, from the top";

    EXPECT_TRUE(main->CloseAll1Click());
    EXPECT_TRUE(chart.isNull()) << "Close All frees the chart window";
}

// A class with fields, functions of simple and class result types,
// procedures and a property, written as the formatter writes them.
const char* const kShapes =
    "unit Shapes;\n\ninterface\n\ntype\n  TPen = class\n    Width: Integer;\n  end;\n\n"
    "  TShape = class\n    FPen: TPen;\n    FCount: Integer;\n    FVisible: Boolean;\n"
    "    function IsEmpty: Boolean;\n    function Area(Scale: Double): Double;\n"
    "    function Clone: TShape;\n    function NewPen(Model: TPen): TPen;\n"
    "    procedure Draw;\n    procedure SetPen(Value: TPen);\n"
    "    property Pen: TPen read FPen write SetPen;\n  end;\n\n"
    "implementation\n\nfunction TShape.IsEmpty: Boolean;\nbegin\n  Result := FCount = 0;\nend;\n\n"
    "function TShape.Area(Scale: Double): Double;\nbegin\n  Result := Scale;\nend;\n\n"
    "function TShape.Clone: TShape;\nbegin\n  Result := nil;\nend;\n\n"
    "function TShape.NewPen(Model: TPen): TPen;\nbegin\n  Result := Model;\nend;\n\n"
    "procedure TShape.Draw;\nbegin\nend;\n\nprocedure TShape.SetPen(Value: TPen);\nbegin\n"
    "  FPen := Value;\nend;\n\nend.\n";

// What the test reads itself from a class declaration: its routines (any
// result type) and its fields with their types.
struct TDeclaredClass {
    std::vector<std::string> Methods;
    std::vector<std::pair<std::string, std::string>> Fields;
};

TDeclaredClass ReadClass(const std::string& source, const std::string& name) {
    TDeclaredClass declared;
    const std::size_t start = source.find("  " + name + " = class");
    const std::size_t end = source.find("\n  end;", start);
    std::istringstream lines(source.substr(start, end - start));
    const std::regex routine(R"(\s*(function|procedure|constructor|destructor)\s+(\w+).*)");
    const std::regex field(R"(\s*(\w+)\s*:\s*(\w+);)");
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, routine))
            declared.Methods.push_back(match[2]);
        else if (std::regex_match(line, match, field))
            declared.Fields.emplace_back(match[1], match[2]);
    }
    return declared;
}

// View > UML Charts on a formatted unit: every routine is listed as a method
// (also a function returning a simple or a class type), every field above the
// separator, and the only "HAS" lines are those of fields of a class type of
// the unit; the chart, unchanged, closes without a question, also after it
// was saved and loaded again.
TEST_F(MainWindowViewsTest, UmlChartListsRoutinesAsMethodsAndHasLinesOnlyForFields) {
    const std::string shapes = folder / "shapes.pas";
    WriteTextFile(shapes, kShapes);
    format(shapes);
    main->Menu.item("UMLCharts1")->trigger();
    QPointer<TFrmUMLGraph> chart = FrmUMLGraph();
    const TUmlClass* shape = chart->Document.Model.Find("TShape");
    ASSERT_NE(shape, nullptr);
    const std::string source = ReadTextFile(shapes);
    const TDeclaredClass declared = ReadClass(source, "TShape");
    std::vector<std::string> expected;
    for (const auto& [field, type] : declared.Fields)
        expected.push_back(field + ":" + type);
    const auto separator = std::find(shape->Members.begin(), shape->Members.end(), "-");
    const std::vector<std::string> fields(shape->Members.begin(), separator);
    // Fields first in their order; anything else above the separator (a
    // property) comes after them.
    ASSERT_GE(fields.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + expected.size()), expected);
    for (const std::string& method : declared.Methods)
        EXPECT_NE(std::find(separator, shape->Members.end(), method + "()"), shape->Members.end())
            << method << " is listed as a method";
    for (const std::string& member : fields)
        for (const std::string& method : declared.Methods)
            EXPECT_NE(member.rfind(method + ":", 0), 0u) << member << " is a routine, no field";

    std::set<std::string> classesOfUnit;
    const std::regex classHead(R"(\n  (\w+) = class)");
    for (std::sregex_iterator it(source.begin(), source.end(), classHead), end; it != end; ++it)
        classesOfUnit.insert((*it)[1]);
    std::multiset<std::string> expectedHas;
    for (const auto& [field, type] : declared.Fields)
        if (classesOfUnit.count(type) && type != "TShape") expectedHas.insert(type);
    std::multiset<std::string> has;
    for (const auto& line : chart->Document.Model.Connections())
        if (line->LineKind == TUmlLineKind::Has && line->FromClass->Name == "TShape")
            has.insert(line->ToClass->Name);
    EXPECT_EQ(has, expectedHas);
    EXPECT_EQ(chart->Document.Model.Find("Boolean"), nullptr);
    EXPECT_EQ(chart->Document.Model.Find("Double"), nullptr);

    const auto questions = [this] {
        return std::count_if(dialogs.shown().begin(), dialogs.shown().end(), [](const auto& box) {
            return box.text.contains("save your modified UML chart");
        });
    };
    EXPECT_TRUE(chart->close()) << "an unchanged chart closes";
    EXPECT_EQ(questions(), 0) << "without a question";
    const std::string saved = folder / "shapes-saved.clg";
    dialogs.answerFile(QString::fromStdString(saved));
    chart->show();
    chart->tbSaveClick();
    dialogs.answerFile(QString::fromStdString(saved));
    chart->tbLoadClick();
    EXPECT_NE(chart->Document.Model.Find("TShape"), nullptr) << "the saved chart is read";
    EXPECT_TRUE(chart->close()) << "a chart just loaded closes";
    EXPECT_EQ(questions(), 0) << "without a question";
}

// What the test reads itself from a unit's type section: each type declared
// "= class" or "= record" with its fields (the type when it is a type name,
// else empty), and each procedural type.
struct TDeclaredTypes {
    using TFields = std::vector<std::pair<std::string, std::string>>;
    std::map<std::string, TFields> Classes;
    std::set<std::string> Procedural;
};

TDeclaredTypes ReadTypes(const std::string& source) {
    const auto icase = std::regex::icase;
    const std::regex head(R"(\s*(\w+)\s*=\s*(class|record|procedure|function)\b(.*))", icase);
    const std::regex field(R"(\s*(\w+)\s*:\s*(.*);)");
    const std::regex typeName(R"(\w+)");
    const std::regex end(R"(\s*end;)", icase);
    TDeclaredTypes declared;
    TDeclaredTypes::TFields* open = nullptr;
    std::istringstream lines(source);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (!open) {
            if (!std::regex_match(line, match, head)) continue;
            const std::string kind = QString::fromStdString(match[2]).toLower().toStdString();
            const std::string rest = match[3];
            if (kind == "procedure" || kind == "function")
                declared.Procedural.insert(match[1]);
            else if (!rest.ends_with(";"))  // no forward declaration, no class reference
                open = &declared.Classes[match[1]];
        } else if (std::regex_match(line, end)) {
            open = nullptr;
        } else if (std::regex_match(line, match, field)) {
            const std::string type = match[2];
            open->emplace_back(match[1], std::regex_match(type, typeName) ? type : std::string());
        }
    }
    return declared;
}

// View > UML Charts on a unit with procedural types, procedural fields in a
// class and a record, and methods taking procedural parameters: the boxes of
// the unit are its classes and records only, each listing its own fields
// and no parameter, and "HAS" lines go only to the types of its fields.
TEST_F(MainWindowViewsTest, UmlChartDrawsNoProceduralTypeAsAClassNorItsParametersAsFields) {
    const std::string unit = folder / "warnings.pas";
    WriteTextFile(unit, ReadTextFile(std::string(WK_SHELL_FIXTURES) + "/Uml/Warnings.pas"));
    format(unit);
    main->Menu.item("UMLCharts1")->trigger();
    QPointer<TFrmUMLGraph> chart = FrmUMLGraph();
    ASSERT_TRUE(chart->isVisible());
    const TUmlChartModel& model = chart->Document.Model;
    const TDeclaredTypes declared = ReadTypes(ReadTextFile(unit));
    ASSERT_FALSE(declared.Procedural.empty());

    std::set<std::string> boxesOfUnit;
    for (const auto& box : model.Classes())
        if (!box->FileName.empty()) boxesOfUnit.insert(box->Name);
    std::set<std::string> expectedBoxes;
    for (const auto& [name, members] : declared.Classes)
        expectedBoxes.insert(name);
    EXPECT_EQ(boxesOfUnit, expectedBoxes);
    for (const std::string& name : declared.Procedural) {
        const TUmlClass* box = model.Find(name);
        EXPECT_TRUE(!box || (box->FileName.empty() && box->Members.empty()))
            << name << " is drawn as a class";
    }

    for (const auto& [name, members] : declared.Classes) {
        const TUmlClass* box = model.Find(name);
        ASSERT_NE(box, nullptr) << name;
        const auto separator = std::find(box->Members.begin(), box->Members.end(), "-");
        std::vector<std::string> listed;
        for (auto member = box->Members.begin(); member != separator; ++member)
            listed.push_back(member->substr(0, member->find(':')));
        std::vector<std::string> expected;
        std::set<std::string> fieldTypes;
        for (const auto& [field, type] : members) {
            expected.push_back(field);
            if (type.empty()) continue;
            fieldTypes.insert(type);
            EXPECT_NE(std::find(box->Members.begin(), separator, field + ":" + type), separator)
                << name << "." << field;
        }
        EXPECT_EQ(listed, expected) << name << ": its fields";
        for (const auto& line : model.Connections()) {
            if (line->LineKind != TUmlLineKind::Has || line->FromClass != box) continue;
            EXPECT_TRUE(fieldTypes.count(line->ToClass->Name))
                << name << " has " << line->ToClass->Name;
        }
    }
}

TEST_F(MainWindowViewsTest, UmlChartOfAnUnformattedUnitSaysToFormatItFirst) {
    main->LoadSourceFile(alpha);
    main->Menu.item("UMLCharts1")->trigger();
    ASSERT_FALSE(dialogs.shown().empty());
    const QString said = dialogs.shown().back().text;
    EXPECT_TRUE(said.contains("format", Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_TRUE(said.contains("Alpha", Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_TRUE(FrmUMLGraph()->Document.Model.Classes().empty());
}

TEST_F(MainWindowViewsTest, UmlChartsWithoutAnOpenFileOffersToLoadAChart) {
    dialogs.answerFile({});
    main->Menu.item("UMLCharts1")->trigger();
    EXPECT_TRUE(FrmUMLGraph()->isVisible());
    EXPECT_TRUE(dialogs.allAnswersUsed()) << "the chart window's load asked for a file";
}

TEST_F(MainWindowViewsTest, ReportsUnitsPrintsTheUsesDiagramOfTheProject) {
    const std::string dpr = folder / "gamma.dpr";
    WriteTextFile(dpr, kProject);
    main->LoadSourceFile(dpr);
    ASSERT_TRUE(enabled("ReportUnits1"));
    const auto text =
        previewedText([this] { main->Menu.item("ReportUnits1")->trigger(); }, "units.pdf");
    if (!text) GTEST_SKIP() << "pdftotext is missing";
    for (const char* name : {"Unit Overview:", "gamma.dpr", "Alpha", "Beta"})
        EXPECT_TRUE(text->contains(name)) << name << "\n" << text->toStdString();
}

// The rows name units; a unit that the project names by its file shows that
// file's full path while the pointer rests on its box in the preview.
TEST_F(MainWindowViewsTest, UsesDiagramRowsShowTheirFilesAsToolTipsInThePreview) {
    const std::string dpr = folder / "gamma.dpr";
    WriteTextFile(folder / "lib/alpha.pas", kAlpha);
    WriteTextFile(folder / "lib/beta.pas", kBeta);
    WriteTextFile(dpr,
                  "program Gamma;\n\nuses\n  Alpha in 'lib/alpha.pas',\n"
                  "  Beta in 'lib/beta.pas';\n\nbegin\nend.\n");
    main->LoadSourceFile(dpr);
    // Top to bottom: the project, its two file entries, then Beta's bare
    // "Alpha", the same file as the first.
    const QString alphaFile = QString::fromStdString(folder / "lib/alpha.pas");
    const QStringList expected = {QString::fromStdString(dpr), alphaFile,
                                  QString::fromStdString(folder / "lib/beta.pas"), alphaFile};
    // Each tool tip with the hover points that show it, one area per box.
    std::vector<std::pair<QString, QRect>> zones;
    QImage shown;
    const auto hover = [&](QPrintPreviewDialog& preview) {
        preview.resize(900, 900);
        QApplication::processEvents();
        auto* view = preview.findChild<QPrintPreviewWidget*>()->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        QWidget& viewport = *view->viewport();
        shown = viewport.grab().toImage();
        for (int y = 0; y < viewport.height(); y += 2)
            for (int x = 0; x < viewport.width(); x += 2) {
                const QString tip = ToolTipAt(viewport, {x, y});
                if (tip.isEmpty()) continue;
                const QRect point(x, y, 1, 1);
                const auto near = std::find_if(zones.begin(), zones.end(), [&](const auto& zone) {
                    return zone.first == tip && zone.second.adjusted(-3, -3, 3, 3).contains(point);
                });
                if (near == zones.end())
                    zones.emplace_back(tip, point);
                else
                    near->second |= point;
            }
    };
    CatchPreviews([this] { main->Menu.item("ReportUnits1")->trigger(); },
                  [this](int) { return folder / "units.pdf"; }, hover);

    QStringList tips;  // the scan meets the areas from the top down
    for (const auto& zone : zones)
        tips << zone.first;
    EXPECT_EQ(tips, expected);
    // Each tip's hover area lies in its drawn box: the box's top, bottom and
    // right edges are dark lines within a sampling step of the area's edges.
    for (const auto& [tip, zone] : zones) {
        SCOPED_TRACE(tip.toStdString());
        EXPECT_GE(zone.width(), 20);
        EXPECT_TRUE(DarkLineNear(shown, zone.topLeft(), {1, 0}, zone.width(), {0, 1}, -4, 0));
        EXPECT_TRUE(DarkLineNear(shown, zone.bottomLeft(), {1, 0}, zone.width(), {0, 1}, 0, 4));
        EXPECT_TRUE(DarkLineNear(shown, zone.topRight(), {0, 1}, zone.height(), {1, 0}, 0, 4));
    }
}

TEST_F(MainWindowViewsTest, CloseAllClosesTheResultsAndDisablesTheirItems) {
    checkBeta();
    ASSERT_TRUE(FrmScopeErrors()->isVisible());
    EXPECT_TRUE(main->CloseAll1Click());
    EXPECT_FALSE(FrmScopeErrors()->isVisible());
    for (const char* off : {"ReportScope1", "AnomalieResults1", "ReportUnits1"})
        EXPECT_FALSE(enabled(off)) << off;
    EXPECT_TRUE(enabled("UMLCharts1"));
}

}  // namespace
