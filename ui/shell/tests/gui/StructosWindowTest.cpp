// "Structograms" on the offscreen platform with a fake source viewer: the
// sorted routine list filled from a real parse (or "<none>"), the keyboard
// hint once per window and never in server mode, Alt+arrows, a click that
// shows the block's line, overloads with their own charts, the chart report's
// ".qrp" (also into an unwritable folder) and one chart printed to PDF.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "reports/ReportGenerator.h"
#include "reports/ReportOutput.h"
#include "ui/kit/Help.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/views/NassiReport.h"
#include "ui/views/StructosWindow.h"
#include "views/CaseBlock.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartPagination.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/NassiBlock.h"

namespace {

class TFakeSource : public ISourceLineView {
  public:
    bool Visible() const override { return true; }
    void SelectLine(int line) override { Lines.push_back(line); }
    std::vector<int> Lines;
};

const char* const kUnit =
    "unit demo;\ninterface\nimplementation\n"
    "procedure Zeta;\nbegin\n  if Ready then\n    Go\n  else\n    Stop;\n  Done;\nend;\n"
    "procedure Foo(a: Integer); overload;\nbegin\n  One;\nend;\n"
    "procedure Foo(s: string); overload;\nbegin\n  Two;\n  Three;\nend;\n"
    "end.\n";

class StructosWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ServerMode = false;
        source = folder.path().toStdString() + "/demo.pas";
        std::ofstream(source) << kUnit;
        window = std::make_unique<TFrmStructos>(nullptr);
        window->SetSourceView(&viewer);
    }
    void TearDown() override {
        window.reset();
        ServerMode = false;
        SetReportPreviewer({});
    }

    void Parse() {
        TPasPPrint engine;
        engine.Options.OverwritePAS = true;
        engine.InstrumentAction = tia_structo;
        engine.Charts = &window->Builder();
        engine.SetFileName(source);
        ASSERT_TRUE(engine.ParserExecute());
        window->SourceFile = source;
        window->ChartsReady();
    }

    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < window->CBFuncs->count(); ++i)
            items << window->CBFuncs->itemText(i);
        return items;
    }

    bool AltKey(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::AltModifier);
        event.ignore();
        QApplication::sendEvent(window->CBFuncs, &event);
        return event.isAccepted();
    }

    QTemporaryDir folder;
    std::string source;
    TScriptedDialogs dialogs;
    TFakeSource viewer;
    std::unique_ptr<TFrmStructos> window;
};

TEST_F(StructosWindowTest, SortedListHintOnceAndOverloadsWithTheirOwnCharts) {
    Parse();
    window->show();
    window->hide();
    window->show();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("Alt + Arrow"));
    EXPECT_EQ(Items(), (QStringList{"Foo", "Foo", "Zeta"}));

    std::vector<std::string> firstTexts;
    for (int item : {0, 1}) {
        window->CBFuncs->setCurrentIndex(item);
        emit window->CBFuncs->activated(item);
        firstTexts.push_back(window->Navigation().Current()->Children().front()->Text());
    }
    EXPECT_NE(firstTexts[0].find("One"), std::string::npos);
    EXPECT_NE(firstTexts[1].find("Two"), std::string::npos);
}

TEST_F(StructosWindowTest, NoChartsShowNoneAndServerModeNoHint) {
    window.reset();
    ServerMode = true;
    window = std::make_unique<TFrmStructos>(nullptr);
    window->show();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(Items(), QStringList{"<none>"});
    EXPECT_EQ(window->Navigation().Current(), nullptr);
    EXPECT_FALSE(AltKey(Qt::Key_Down));  // nothing to walk: the key is not taken
}

TEST_F(StructosWindowTest, AltArrowsWalkAndAClickShowsTheLine) {
    Parse();
    window->show();
    window->Select("Zeta");
    TCompoundBlock* chart = window->Navigation().Current();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(AltKey(Qt::Key_Down));
    TNassiBlock* first = window->Navigation().Selected();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, BlockAt(*chart, chart->Width() / 2, 5));
    const int probeX = first->AbsLeft() + first->Width() + 5;
    const int probeY = first->AbsTop() + first->Height() / 2;
    TNassiBlock* expected = BlockAt(*chart, probeX, probeY);
    EXPECT_TRUE(AltKey(Qt::Key_Right));
    EXPECT_EQ(window->Navigation().Selected(), expected);

    // The last statement ("Done") is a plain block: a click shows its line once.
    TNassiBlock* done = chart->Children().back();
    viewer.Lines.clear();
    const QPointF at(done->AbsLeft() + 3, done->AbsTop() + 3);
    QMouseEvent release(QEvent::MouseButtonRelease, at, window->PaintBox1->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->PaintBox1, &release);
    EXPECT_EQ(viewer.Lines, std::vector<int>{done->LineNumber()});
    // The line of "Done" in the text the engine wrote (sources are overwritten).
    std::ifstream written(source);
    int line = 0;
    int doneLine = 0;
    for (std::string text; std::getline(written, text) && !doneLine;)
        if (++line, LowerCase(Trim(text)).starts_with("done")) doneLine = line;
    EXPECT_EQ(done->LineNumber(), doneLine - 1) << "lines count from 0";
}

TEST_F(StructosWindowTest, ReportWritesItsQrpAndStillPreviewsWhenItCannot) {
    Parse();
    int previews = 0;
    SetReportPreviewer([&](const TReport& report, QWidget*) {
        ++previews;
        EXPECT_FALSE(report.Rows->IsEmpty());
    });
    const auto report = [&] {
        DisplayNassiReport(window->Board(), QFont("DejaVu Sans", 9), IBranchInfo(),
                           window->SourceFile, window.get(),
                           [&](const QString& file) { dialogs.error(window.get(), "", file); });
    };
    report();
    QFile qrp(QString::fromStdString(PreparedReportFile(source)));
    ASSERT_TRUE(qrp.open(QIODevice::ReadOnly));
    EXPECT_TRUE(qrp.read(5) == "%PDF-");
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(dialogs.shown().empty());

    const std::string blocker = folder.path().toStdString() + "/blocker";
    std::ofstream(blocker) << "x";
    window->SourceFile = blocker + "/demo.pas";
    report();
    EXPECT_EQ(previews, 2);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("demo.qrp"));
}

// The chart report of a routine too long for a page, after a short one: each page shows a piece
// of the chart once and whole (no band cut by the page's foot), "(continued on next page)" ends
// each page the chart goes on from and is followed by nothing there, and each piece starts
// with the rule row the piece before it ended with, so no row is lost or printed twice.
TEST_F(StructosWindowTest, ALongChartIsCutAcrossPagesAtRulesWithoutRepeatingAPiece) {
    std::string unit =
        "unit demo;\ninterface\nimplementation\nprocedure Short;\nbegin\n  One;\nend;\n"
        "procedure Long;\nbegin\n";
    for (int i = 0; i < 160; ++i)
        unit += "  if c" + std::to_string(i) + " then\n    x" + std::to_string(i) +
                " := " + std::to_string(i) + ";\n";
    unit += "end;\nend.\n";
    std::ofstream(source, std::ios::trunc) << unit;
    Parse();
    const TReportDocument document = TReportGenerator::Generate(
        NassiReport(window->Board(), QFont("DejaVu Sans", 9), IBranchInfo(), source));
    ASSERT_GE(document.Pages.size(), 3u);
    std::vector<QImage> pieces;
    int notes = 0;
    for (const TReportPageLayout& page : document.Pages) {
        SCOPED_TRACE("page " + std::to_string(page.Number));
        bool noted = false;
        for (const TPlacedBand& placed : page.Bands) {
            EXPECT_NEAR(placed.VisibleMm, placed.Band->HeightMm, 1e-6) << "a band cut by the page";
            for (const TReportItem& item : placed.Band->Items) {
                if (const auto* text = std::get_if<TReportText>(&item)) {
                    if (text->Text == "(continued on next page)") {
                        EXPECT_FALSE(noted) << "a second note on one page";
                        noted = true;
                        ++notes;
                    }
                } else if (const auto* image = std::get_if<TReportImage>(&item)) {
                    EXPECT_FALSE(noted) << "a piece of a chart below the note";
                    pieces.push_back(image->Image);
                }
            }
        }
    }
    ASSERT_EQ(pieces.size(), 1u + 1u + static_cast<std::size_t>(notes))
        << "Short, then Long's pieces";
    for (std::size_t i = 2; i < pieces.size(); ++i) {
        const QImage& before = pieces[i - 1];
        const QImage& after = pieces[i];
        ASSERT_EQ(before.width(), after.width());
        EXPECT_EQ(before.copy(0, before.height() - 1, before.width(), 1),
                  after.copy(0, 0, after.width(), 1))
            << "piece " << i << " does not start with the row its predecessor ended with";
        EXPECT_TRUE(IsHorizontalRule(after, 0)) << "piece " << i << " starts off a rule";
    }
}

// A probe statement in a narrow case column shows its branch's figures whole: its block is as
// tall as the bold text "Branch 8, 0 times, 0 milliseconds" wrapped in its text area, measured
// here by Qt's own font metrics.
TEST_F(StructosWindowTest, AProbeInANarrowCaseColumnShowsItsFiguresWhole) {
    std::ofstream(source, std::ios::trunc)
        << "unit demo;\ninterface\nimplementation\nprocedure Probe;\nbegin\n  case k of\n"
           "    1: __i_(8);\n    2: b;\n    3: c;\n    4: d;\n    5: e;\n    6: f;\n  end;\n"
           "end;\nend.\n";
    Parse();
    class TNeverHit : public IBranchInfo {
      public:
        bool InfoAboutBranch(int branch, long long& hits, long long& ms) const override {
            hits = ms = 0;
            return branch == 8;
        }
    } neverHit;
    window->SetBranchInfo(&neverHit);
    window->resize(420, 400);
    window->show();
    window->Select("Probe");
    ASSERT_NE(window->Navigation().Current(), nullptr);
    const TNassiBlock* probe = nullptr;
    ForEachBlock(*window->Navigation().Current(), [&](TNassiBlock& block) {
        if (block.Text().find("__i_") != std::string::npos) probe = &block;
    });
    ASSERT_NE(probe, nullptr);
    QFont bold = window->PaintBox1->font();
    bold.setBold(true);
    const int inset = 4;
    const QRect area(0, 0, probe->Width() - 2 * inset, 10000);
    const int needed =
        QFontMetrics(bold, window->PaintBox1)
            .boundingRect(area, Qt::TextWordWrap, "Branch 8, 0 times, 0 milliseconds")
            .height();
    EXPECT_LT(probe->Width(), 200) << "the column is narrow enough to wrap the figures";
    EXPECT_GE(probe->Height() - 2 * inset, needed);
}

// One chart on one page, headed by its routine's name (read back from the PDF by poppler).
TEST_F(StructosWindowTest, OneChartPrintsOnOnePageUnderItsRoutinesName) {
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";
    Parse();
    window->show();
    window->Select("Zeta");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.path() + "/chart.pdf";
    printer.setOutputFileName(pdf);
    window->PrintCurrent(printer);
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+1\\n")));
    QProcess text;
    text.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).simplified(), "Zeta");
}

// Without a printer the print button saves the chart as a PDF file: the save box proposes a full
// name beside the unit, named by the routine and the unit, and the file chosen holds the chart.
TEST_F(StructosWindowTest, PrintWithoutAPrinterProposesAPdfNamedByRoutineAndUnit) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up here";
    Parse();
    window->show();
    window->Select("Zeta");
    const QString chosen = folder.path() + "/chosen.pdf";
    dialogs.answerFile(chosen);
    window->findChild<QToolButton*>("tbPrint")->click();
    ASSERT_FALSE(dialogs.shown().empty());
    const TScriptedDialogs::TShown& box = dialogs.shown().back();
    ASSERT_EQ(box.kind, TScriptedDialogs::TKind::SaveFile);
    const QFileInfo proposed(box.folder);
    EXPECT_TRUE(proposed.isAbsolute()) << proposed.filePath().toStdString();
    EXPECT_EQ(proposed.absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_EQ(proposed.suffix(), "pdf") << proposed.filePath().toStdString();
    EXPECT_TRUE(proposed.fileName().contains("Zeta")) << proposed.filePath().toStdString();
    EXPECT_TRUE(proposed.fileName().contains("demo.pas")) << proposed.filePath().toStdString();
    QFile written(chosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
}

// The canvas follows the window: after every resize the chart is as wide as
// the viewport (never under the vertical scroll bar), the paint box covers
// the whole viewport (no grey band), and a chart reaching beyond the window
// scrolls both ways.
TEST_F(StructosWindowTest, CanvasFillsTheWindowAndScrollsBothWays) {
    std::string unit = "unit deep;\ninterface\nimplementation\nprocedure Deep;\nbegin\n";
    for (int i = 0; i < 40; ++i)
        unit += "  while Running" + std::to_string(i) + " do\n";
    unit += "    Step;\n";
    for (int i = 0; i < 60; ++i)
        unit += "  Statement" + std::to_string(i) + ";\n";
    std::ofstream(source) << unit + "end;\nend.\n";
    Parse();
    window->show();
    window->Select("Deep");
    TCompoundBlock* chart = window->Navigation().Current();
    ASSERT_NE(chart, nullptr);
    for (const QSize size : {QSize(420, 320), QSize(1100, 800), QSize(600, 2000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        QApplication::processEvents();
        const QWidget* viewport = window->ScrollBox1->viewport();
        EXPECT_EQ(chart->Width(), viewport->width());
        int reach = 0;
        ForEachBlock(*chart, [&reach](const TNassiBlock& block) {
            reach = std::max(reach, block.AbsLeft() + block.Width());
        });
        EXPECT_GE(window->PaintBox1->width(), viewport->width());
        EXPECT_GE(window->PaintBox1->height(), viewport->height());
        EXPECT_GE(window->PaintBox1->height(), chart->Height());
        const QScrollBar* across = window->ScrollBox1->horizontalScrollBar();
        if (reach > viewport->width()) {
            EXPECT_GE(across->maximum() + viewport->width(), reach);
        }
        if (chart->Height() > viewport->height()) {
            EXPECT_GT(window->ScrollBox1->verticalScrollBar()->maximum(), 0);
        }
    }
}

// A case of more branches than the window holds side by side makes its chart
// wider: every column shows its label and its branch's text (a "** see:"
// link) on one line, measured here with the window's own font, and the
// window scrolls across to them.
TEST_F(StructosWindowTest, AWideCaseWidensItsChartAndScrollsAcross) {
    std::string unit =
        "unit wide;\ninterface\nimplementation\nprocedure Dispatch;\nbegin\n"
        "  case Command of\n";
    for (int i = 0; i < 14; ++i)
        unit += "    cmCommandNumber" + std::to_string(i) + ": RunTheCommand" + std::to_string(i) +
                "(FirstArgument);\n";
    std::ofstream(source) << unit + "  end;\nend;\nend.\n";
    Parse();
    window->show();
    window->resize(600, 400);
    window->Select("Dispatch");
    QApplication::processEvents();
    TCompoundBlock* chart = window->Navigation().Current();
    ASSERT_NE(chart, nullptr);
    const QWidget* viewport = window->ScrollBox1->viewport();
    const QFontMetrics metrics(window->PaintBox1->font(), window->PaintBox1);
    int branches = 0;
    ForEachBlock(*chart, [&](const TNassiBlock& block) {
        if (block.Kind() != TNassiKind::Case) return;
        const auto& caseBlock = static_cast<const TCaseBlock&>(block);
        for (std::size_t i = 0; i < caseBlock.Cases().size(); ++i) {
            const TNassiBlock& branch = *caseBlock.Cases()[i];
            const QString label = QString::fromStdString(caseBlock.Labels()[i]);
            EXPECT_GT(branch.Width(), metrics.horizontalAdvance(label)) << label.toStdString();
            for (const TNassiBlock* child : static_cast<const TCompoundBlock&>(branch).Children())
                EXPECT_GT(branch.Width(),
                          metrics.horizontalAdvance(QString::fromStdString(child->Text())))
                    << child->Text();
            ++branches;
        }
    });
    EXPECT_EQ(branches, 14);
    EXPECT_GT(chart->Width(), viewport->width());
    EXPECT_GE(window->ScrollBox1->horizontalScrollBar()->maximum() + viewport->width(),
              chart->Width());
}

// Without a printer, Print offers a PDF file and writes the chart into it;
// when no browser opens the HTML page, a box names the page.
TEST_F(StructosWindowTest, PrintWithoutPrinterGivesAPdfAndHtmlSaysWhereThePageIs) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is set up";
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "poppler-utils (pdfinfo) is not installed";
    Parse();
    window->show();
    window->Select("Zeta");
    const QString pdf = folder.path() + "/printed";
    dialogs.answerFile(pdf);
    window->tbPrint();
    QProcess info;
    info.start(pdfinfo, {pdf + ".pdf"});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+1\\n")));

    SetUrlOpener([](const QUrl&) { return false; });
    window->tbHTML();
    SetUrlOpener({});
    ASSERT_FALSE(dialogs.shown().empty());
    const QString said = dialogs.shown().back().text;
    const QRegularExpressionMatch page = QRegularExpression("(/\\S+\\.html)").match(said);
    ASSERT_TRUE(page.hasMatch()) << said.toStdString();
    QFile written(page.captured(1));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << said.toStdString();
    EXPECT_TRUE(written.readAll().contains("<b>Zeta</b>"));
}

}  // namespace

namespace {

void SaveShot(const QImage& image, const QString& name) {
    const QString folder = QDir::temp().filePath("wickam-shell-shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

// Renders the window (a selection and a link box) and the report's first page
// into the system's temporary folder ("wickam-shell-shots") for a look.
TEST_F(StructosWindowTest, Screenshots) {
    std::ofstream(source)
        << "unit deep;\ninterface\nimplementation\n"
           "procedure Deep;\nbegin\n  Start;\n"
           "  if a then if b then if c then if d then if e then if f then\n"
           "    WriteTheVeryLongStatementThatNeedsRoom(FirstArgument, SecondArgument, "
           "ThirdArgument);\n"
           "  while Running do\n    Step;\n  Finish;\nend;\nend.\n";
    Parse();
    window->resize(1024, 768);
    window->show();
    window->Select("Deep");
    ASSERT_NE(window->Navigation().Current(), nullptr);
    const QStringList items = [&] {
        QStringList names;
        for (int i = 0; i < window->CBFuncs->count(); ++i)
            names << window->CBFuncs->itemText(i);
        return names;
    }();
    EXPECT_TRUE(items.size() >= 2) << "a continuation chart is listed beside the routine";
    AltKey(Qt::Key_Down);
    SaveShot(window->grab().toImage(), "structos");
    const auto pages = RenderReportPages(
        NassiReport(window->Board(), QFont("DejaVu Sans", 9), IBranchInfo(), source), 72);
    ASSERT_FALSE(pages.empty());
    SaveShot(pages.front(), "nassi_report");
}

}  // namespace
