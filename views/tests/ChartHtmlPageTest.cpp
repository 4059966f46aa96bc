// The HTML page of all charts: its heading lines, one JPEG per chart of the
// chart's size, escaped names and descriptions, and the references in both
// modes. The page is read back with a pattern of the test's own.

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QFont>
#include <QImage>
#include <QUrl>

#include "engine/TempFactory.h"
#include "views/ChartHtmlPage.h"
#include "views/ChartImage.h"
#include "views/CompoundBlock.h"
#include "views/tests/ChartTestKit.h"
#include "views/tests/FakeChartCanvas.h"

namespace {

// Reads the written page back one line per entry with the newline characters dropped; a file that
// cannot be opened gives an empty list, which then fails the size checks below.
std::vector<std::string> PageLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ChartHtmlPage, NoRoutinesGiveTheTwoHeadingLines) {
    TTempFactory temps;
    // With no charts and no errors the page is only the title line and the report heading. The
    // heading is checked by its start and end only, because the date between them comes from the
    // current time.
    const auto lines =
        PageLines(WriteChartHtmlPage(temps, {}, QDateTime::currentDateTime(), false));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "<html><title>Brindlewick Nassi Report</title><body><font face=Arial size=2>");
    EXPECT_TRUE(
        lines[1].starts_with("<font size=3>Nassi Shneiderman Report<font size=2>, generated "));
    EXPECT_TRUE(lines[1].ends_with("<p>"));
}

TEST(ChartHtmlPage, ParseErrorsAreSaidAboveTheCharts) {
    TTempFactory temps;
    // Two error texts give six lines: the two heading lines, the notice, one line per error, and a
    // rule that closes the error section. The first error shows that quotes and angle brackets
    // become HTML entities.
    const auto lines = PageLines(WriteChartHtmlPage(temps, {}, QDateTime::currentDateTime(), false,
                                                    {"a.pas, 3: \"<\" expected.", "a.pas, 4: x"}));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "<b>The source text contain one or more syntactical errors.</b><br>");
    EXPECT_EQ(lines[3], "a.pas, 3: &quot;&lt;&quot; expected.<br>");
    EXPECT_EQ(lines[4], "a.pas, 4: x<br>");
    EXPECT_EQ(lines[5], "<hr>");
}

TEST(ChartHtmlPage, TwoChartsGiveTwoImagesAndEscapedText) {
    TChartHarness h(std::make_unique<TFakeChartCanvas>(), 300);
    h.Line = 1;
    // The first chart's name and the second one's, set below, hold the characters <, >, & and the
    // double quote, so every entity the page writes is met at least once.
    h.Statement(h.Builder.AddChart("A<B>"), 2, "x := 1");
    const TChartBlockId second = h.Builder.AddChart("Q&\"R\"");
    h.Statement(second, 3, "y := 2");
    h.Statement(second, 4, "z := 3");
    h.Builder.parseEnded();
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    std::vector<THtmlChart> charts;
    for (std::size_t i = 0; i < h.Board.ChartCount(); ++i) {
        TCompoundBlock& root = h.Board.Chart(i);
        // Each chart takes three lines: its bold name, its description and its image. The second
        // chart's description is empty but still fills a line, so two charts after the heading
        // give eight lines with the images at 4 and 7. The picture callback holds the root and the
        // font by reference, and both outlive the page writing below.
        charts.push_back({h.Board.ChartName(i), i == 0 ? "<b>bold</b> & co" : "", [&root, &font] {
                              return RenderChartToImage(root, font, IBranchInfo());
                          }});
    }
    TTempFactory temps;
    for (const bool cgi : {false, true}) {
        const auto lines =
            PageLines(WriteChartHtmlPage(temps, charts, QDateTime::currentDateTime(), cgi));
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[2], "<b>A&lt;B&gt;</b><br>");
        EXPECT_EQ(lines[3], "&lt;b&gt;bold&lt;/b&gt; &amp; co<br>");
        EXPECT_EQ(lines[5], "<b>Q&amp;&quot;R&quot;</b><br>");
        const std::regex image(cgi ? R"re(<img src="/wickam/tmp/([^"/]+\.jpg)"><hr>)re"
                                   : R"re(<img src="(file:///[^"]+\.jpg)"><hr>)re");
        for (const std::size_t at : {std::size_t{4}, std::size_t{7}}) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(lines[at], match, image)) << lines[at];
            // Only the file URL names a path this test can open, so only that mode's pictures are
            // read back.
            if (cgi) continue;
            const QImage jpeg(QUrl(QString::fromStdString(match[1])).toLocalFile());
            const TCompoundBlock& root = h.Board.Chart(at == 4 ? 0 : 1);
            EXPECT_GE(jpeg.width(), root.Width());
            EXPECT_TRUE(FrameReachesTheImageEdges(jpeg));
        }
    }
}

// JPEG stops at 65,500 pixels a side: a taller picture is written whole in
// another format, read back at its own size.
TEST(ChartHtmlPage, APictureTooTallForJpegIsWrittenWhole) {
    struct TCase {
        int Height;
        const char* Extension;
    };
    // 65500 is the tallest side kept as JPEG, and 70000 passes it, so it must come back as a PNG
    // at its full height.
    for (const TCase& c : {TCase{65500, ".jpg"}, TCase{70000, ".png"}}) {
        QImage tall(3, c.Height, QImage::Format_RGB32);
        tall.fill(Qt::white);
        // One black pixel on the last row shows whether the bottom survived. JPEG may blur it
        // toward grey, so the check below only asks for grey under 64.
        tall.setPixel(1, c.Height - 1, qRgb(0, 0, 0));
        TTempFactory temps;
        const auto lines = PageLines(WriteChartHtmlPage(
            temps, {{"Tall", "", [&tall] { return tall; }}}, QDateTime::currentDateTime(), false));
        // One chart gives five lines: two heading lines, its name, its empty description and the
        // image line at index 4.
        ASSERT_EQ(lines.size(), 5u);
        std::smatch match;
        ASSERT_TRUE(
            std::regex_match(lines[4], match, std::regex(R"re(<img src="(file:///[^"]+)"><hr>)re")))
            << lines[4];
        const QString file = QUrl(QString::fromStdString(match[1])).toLocalFile();
        EXPECT_TRUE(file.endsWith(c.Extension)) << file.toStdString();
        const QImage back(file);
        ASSERT_EQ(back.size(), tall.size()) << c.Height;
        EXPECT_LT(qGray(back.pixel(1, c.Height - 1)), 64) << "the bottom row is kept";
    }
}

}  // namespace
