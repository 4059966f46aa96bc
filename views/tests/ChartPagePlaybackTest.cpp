// The chart page written from a recording of the parse's chart calls, a chart
// at a time, against the page of the same charts all built together on one
// board as the chart window builds them: the two pages must be the same
// text, with pictures of the same bytes. Real units of the Free Pascal
// sources, parsed by the real engine at a wide and a narrow width (which
// makes continuation charts, renamed after the comment blocks' lines), and
// calls for an earlier chart after a later one started.

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QUrl>

#include "engine/PasPPrint.h"
#include "engine/TempFactory.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/EngineTestKit.h"
#include "views/BranchInfo.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartHtmlPage.h"
#include "views/ChartImage.h"
#include "views/ChartPagePlayback.h"
#include "views/ChartRecording.h"
#include "views/CompoundBlock.h"
#include "views/QtChartCanvas.h"

namespace {

QFont PageFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// The page's text with each picture's reference replaced by its bytes.
std::string PageWithPictures(const std::string& page) {
    std::ifstream in(page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    const std::regex reference("<img src=\"([^\"]+)\">");
    std::string result;
    std::size_t from = 0;
    for (std::sregex_iterator at(html.begin(), html.end(), reference), end; at != end; ++at) {
        const std::size_t start = static_cast<std::size_t>(at->position(1));
        result += html.substr(from, start - from);
        QFile picture(QUrl(QString::fromStdString((*at)[1].str())).toLocalFile());
        result += picture.open(QIODevice::ReadOnly) ? picture.readAll().toHex().toStdString()
                                                    : "(no picture)";
        from = start + static_cast<std::size_t>(at->length(1));
    }
    return result + html.substr(from);
}

const QDateTime kGenerated(QDate(2024, 5, 6), QTime(7, 8, 9));

// The two pages of the charts that `drive` makes through a sink.
struct TTwoPages {
    std::string AllTogether;
    std::string ChartByChart;
    bool Interleaved = false;
};

template <class TDrive>
TTwoPages WriteBothPages(int width, const TDrive& drive) {
    QImage surface(10, 10, QImage::Format_RGB32);
    TQtChartCanvas canvas(PageFont(), &surface);
    const IBranchInfo noFigures;
    const auto render = [&noFigures](TCompoundBlock& root) {
        return RenderChartToImage(root, PageFont(), noFigures);
    };
    TTempFactory temps;
    TTwoPages pages;
    {
        TChartBoard board(canvas, width);
        TChartBuilder builder(board);
        drive(builder);
        std::vector<THtmlChart> charts;
        for (std::size_t i = 0; i < board.ChartCount(); ++i) {
            TCompoundBlock& root = board.Chart(i);
            charts.push_back({board.ChartName(i), root.Description(),
                              [&render, &root] { return render(root); }});
        }
        pages.AllTogether =
            PageWithPictures(WriteChartHtmlPage(temps, charts, kGenerated, false, {"x, 1: y"}));
    }
    TChartRecording recording(
        [&surface] { return std::make_unique<TQtChartCanvas>(PageFont(), &surface); }, width);
    drive(recording);
    pages.Interleaved = recording.Interleaved();
    pages.ChartByChart = PageWithPictures(
        WritePlayedChartHtmlPage(temps, recording, {render}, kGenerated, false, {"x, 1: y"}));
    return pages;
}

TEST(ChartPagePlayback, RealUnitsGiveThePageOfAllChartsBuiltTogether) {
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "no Free Pascal sources (fpc-source or WK_FPC_SOURCE)";
    int compared = 0;
    for (const char* unit :
         {"packages/fcl-base/src/inifiles.pp", "packages/fcl-base/src/avl_tree.pp",
          "packages/fcl-base/src/fpexprpars.pp"}) {
        const std::string file = (std::filesystem::path(root) / unit).string();
        if (!std::filesystem::exists(file)) continue;
        for (const int width : {600, 150}) {
            SCOPED_TRACE(std::string(unit) + " at " + std::to_string(width));
            TTempFolder folder;
            TScopedDictionary dictionary;
            InitScannerGlobals(folder.Path());
            const TTwoPages pages = WriteBothPages(width, [&file](IChartSink& sink) {
                TPasPPrint engine;
                engine.InstrumentAction = tia_structo;
                engine.Charts = &sink;
                engine.SetFileName(file);
                engine.ParserExecute();
            });
            EXPECT_FALSE(pages.Interleaved);
            EXPECT_NE(pages.AllTogether.find("<img"), std::string::npos);
            EXPECT_TRUE(pages.ChartByChart == pages.AllTogether)
                << pages.ChartByChart.size() << " bytes against " << pages.AllTogether.size();
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

// Calls for a chart after a later one started: its statements, its
// continuation chart and its purpose text stay where building them together
// puts them.
TEST(ChartPagePlayback, CallsForAnEarlierChartGiveThePageOfAllChartsBuiltTogether) {
    const TTwoPages pages = WriteBothPages(120, [](IChartSink& sink) {
        int line = 1;
        sink.parseStarted(&line);
        const TChartBlockId first = sink.AddChart("First");
        line = 2;
        const TChartBlockId loop = sink.AddBlock(first, TChartBlockKind::While);
        sink.SetText(loop, "while Condition do");
        const TChartBlockId body = sink.AddPart(loop, TChartPart::Body, {});
        line = 3;
        const TChartBlockId second = sink.AddChart("Second");
        sink.SetText(sink.AddBlock(second, TChartBlockKind::Plain), "Writeln('second')");
        line = 4;
        sink.SetText(sink.AddBlock(body, TChartBlockKind::Plain),
                     "AVeryLongStatementThatNeedsMoreRoomThanTheLoopBodyHas := 1");
        sink.ShiftLines(3, 5);
        sink.DescribeNextChart("the first");
        sink.DescribeNextChart("the second");
        line = 12;
        sink.parseEnded();
    });
    EXPECT_TRUE(pages.Interleaved);
    EXPECT_NE(pages.AllTogether.find("<b>Line "), std::string::npos) << pages.AllTogether;
    EXPECT_TRUE(pages.ChartByChart == pages.AllTogether) << pages.ChartByChart << "\nagainst\n"
                                                         << pages.AllTogether;
}

}  // namespace
