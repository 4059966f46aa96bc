// Charts that read right: for a table of statements parsed by the real
// engine and drawn on images (and on the HTML page's pictures), no line of a
// chart touches the bounding box of a text, no text is cut, and the sloped
// lines of if and case headers end in the header's corners.
//
// The pixels are read with a reading of the test's own: dark pixels are
// grouped into 8-connected components inside a header or cell; components
// that reach the area's edge are lines (they come from the frame), the
// others are glyphs (and so are thin long pieces of a line that a JPEG broke
// off). A text is whole when its glyphs hold nearly as much ink as the same
// text drawn alone by the test on a blank image.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/TempFactory.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/tests/support/EngineTestKit.h"
#include "views/BranchInfo.h"
#include "views/CaseBlock.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartHtmlPage.h"
#include "views/ChartImage.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/IfThenBlock.h"
#include "views/QtChartCanvas.h"
#include "views/TryBlock.h"
#include "views/WhileBlock.h"

namespace {

QFont ChartFont() {
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

struct TPoint {
    int X;
    int Y;
};

struct TComponent {
    std::vector<TPoint> Pixels;
    long long Ink = 0;  // the sum of the pixels' darkness
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    bool AtEdge = false;
};

// The pixels of `image` inside left..right, top..bottom (inclusive) darker
// than `threshold`, grouped into 8-connected components.
std::vector<TComponent> Components(const QImage& image, int left, int top, int right, int bottom,
                                   int threshold) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, image.width() - 1);
    bottom = std::min(bottom, image.height() - 1);
    std::vector<TComponent> result;
    if (right < left || bottom < top) return result;
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < threshold; };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            if (seen[(y - top) * w + (x - left)] || !dark(x, y)) continue;
            TComponent c;
            std::vector<TPoint> stack = {{x, y}};
            seen[(y - top) * w + (x - left)] = 1;
            while (!stack.empty()) {
                const TPoint p = stack.back();
                stack.pop_back();
                c.Pixels.push_back(p);
                c.Ink += 255 - qGray(image.pixel(p.X, p.Y));
                c.Left = std::min(c.Left, p.X);
                c.Right = std::max(c.Right, p.X);
                c.Top = std::min(c.Top, p.Y);
                c.Bottom = std::max(c.Bottom, p.Y);
                if (p.X == left || p.X == right || p.Y == top || p.Y == bottom) c.AtEdge = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.X + dx;
                        const int ny = p.Y + dy;
                        if (nx < left || nx > right || ny < top || ny > bottom) continue;
                        char& mark = seen[(ny - top) * w + (nx - left)];
                        if (mark || !dark(nx, ny)) continue;
                        mark = 1;
                        stack.push_back({nx, ny});
                    }
            }
            result.push_back(std::move(c));
        }
    return result;
}

// How an image is read: the darkness that counts as ink, and whether the
// image went through the HTML page's JPEG (grey, quality 80).
struct TReading {
    int Threshold;
    bool Jpeg;
};

QImage ThroughJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "JPG", 80);
    return QImage::fromData(bytes, "JPG");
}

// The ink of `text` drawn alone, one line after the other, and read as the
// chart is read.
long long OwnInk(const std::string& text, bool bold, const TReading& reading) {
    QFont font = ChartFont();
    font.setBold(bold);
    long long ink = 0;
    const std::regex breaks("\r\n|\r|\n");
    for (std::sregex_token_iterator line(text.begin(), text.end(), breaks, -1), end; line != end;
         ++line) {
        const QString shown = QString::fromStdString(line->str());
        if (shown.trimmed().isEmpty()) continue;
        const QFontMetrics metrics(font);
        QImage alone(metrics.horizontalAdvance(shown) + 20, metrics.height() + 20,
                     QImage::Format_RGB32);
        alone.fill(Qt::white);
        {
            QPainter painter(&alone);
            painter.setFont(font);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.drawText(10, 10 + metrics.ascent(), shown);
        }
        if (reading.Jpeg) alone = ThroughJpeg(alone);
        for (const TComponent& c :
             Components(alone, 0, 0, alone.width() - 1, alone.height() - 1, reading.Threshold))
            ink += c.Ink;
    }
    return ink;
}

struct TAreaReading {
    std::vector<TComponent> Glyphs;
    std::vector<TComponent> Lines;
};

TAreaReading ReadArea(const QImage& image, int left, int top, int right, int bottom,
                      const TReading& how) {
    TAreaReading reading;
    for (TComponent& c : Components(image, left, top, right, bottom, how.Threshold)) {
        const int width = c.Right - c.Left + 1;
        const int height = c.Bottom - c.Top + 1;
        const bool piece =
            how.Jpeg && std::max(width, height) >= 20 && std::min(width, height) <= 3;
        (c.AtEdge || piece ? reading.Lines : reading.Glyphs).push_back(std::move(c));
    }
    return reading;
}

// The texts of an area are whole (as much ink as drawn alone) and no line
// pixel lies in the bounding box of the glyphs.
void ExpectTextsWhole(const TAreaReading& area, long long ownInk, const std::string& what) {
    long long ink = 0;
    for (const TComponent& g : area.Glyphs)
        ink += g.Ink;
    // Anti-aliasing spreads a glyph differently at another sub-pixel place,
    // but its ink stays nearly the same; a cut line of text loses far more.
    EXPECT_GE(static_cast<double>(ink), 0.9 * static_cast<double>(ownInk))
        << what << ": a text is cut (ink " << ink << " of " << ownInk << ")";
    if (area.Glyphs.empty()) return;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (const TComponent& g : area.Glyphs) {
        left = std::min(left, g.Left);
        top = std::min(top, g.Top);
        right = std::max(right, g.Right);
        bottom = std::max(bottom, g.Bottom);
    }
    int touched = 0;
    for (const TComponent& line : area.Lines)
        for (const TPoint& p : line.Pixels)
            if (p.X >= left && p.X <= right && p.Y >= top && p.Y <= bottom) ++touched;
    EXPECT_EQ(touched, 0) << what << ": line pixels in the text's box (" << left << "," << top
                          << ")-(" << right << "," << bottom << ")";
}

// The straight line fitted through `pixels`: a point on it and its direction.
struct TFit {
    double X, Y, Dx, Dy;
    double Distance(double x, double y) const { return std::abs((x - X) * Dy - (y - Y) * Dx); }
    // Pixels along the line per row or column crossed: how far apart its
    // pixels nearest a corner may lie from that corner.
    double Step() const {
        const double across = std::max(std::abs(Dx), std::abs(Dy));
        const double along = std::max(std::min(std::abs(Dx), std::abs(Dy)), 1e-3);
        return across / along;
    }
};

TFit FitLine(const std::vector<TPoint>& pixels) {
    double mx = 0, my = 0;
    for (const TPoint& p : pixels) {
        mx += p.X;
        my += p.Y;
    }
    mx /= pixels.size();
    my /= pixels.size();
    double sxx = 0, syy = 0, sxy = 0;
    for (const TPoint& p : pixels) {
        sxx += (p.X - mx) * (p.X - mx);
        syy += (p.Y - my) * (p.Y - my);
        sxy += (p.X - mx) * (p.Y - my);
    }
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    return {mx, my, std::cos(angle), std::sin(angle)};
}

double NearestPixel(const std::vector<TPoint>& pixels, double x, double y) {
    double best = 1e9;
    for (const TPoint& p : pixels)
        best = std::min(best, std::hypot(p.X - x, p.Y - y));
    return best;
}

struct TCorner {
    int X;
    int Y;
    int Rows;  // rows (or columns) between the corner and the area read
};

// A sloped line runs straight from the corner: the corner lies on the line
// fitted through its pixels, and its pixels reach it, up to the rows left
// out of the area read.
void ExpectLineFrom(const std::vector<TPoint>& pixels, TCorner corner, const std::string& what) {
    ASSERT_GT(pixels.size(), 4u) << what << ": no sloped line";
    const TFit fit = FitLine(pixels);
    EXPECT_LT(fit.Distance(corner.X, corner.Y), 1.5)
        << what << ": corner (" << corner.X << "," << corner.Y << ") off the line";
    EXPECT_LT(NearestPixel(pixels, corner.X, corner.Y), 2.5 + (corner.Rows + 0.5) * fit.Step())
        << what << ": the line does not reach (" << corner.X << "," << corner.Y << ")";
}

// The two lines of an if header start in its top corners; in the upper half
// of the header their pixels lie apart, split at the widest gap between them.
void ExpectCornerLines(const std::vector<TPoint>& pixels, TCorner leftCorner, TCorner rightCorner,
                       int halfway, const std::string& what) {
    std::vector<TPoint> upper;
    for (const TPoint& p : pixels)
        if (p.Y <= halfway) upper.push_back(p);
    ASSERT_GT(upper.size(), 8u) << what << ": no lines";
    std::vector<int> xs;
    for (const TPoint& p : upper)
        xs.push_back(p.X);
    std::sort(xs.begin(), xs.end());
    std::size_t gapAt = 1;
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (xs[i] - xs[i - 1] > xs[gapAt] - xs[gapAt - 1]) gapAt = i;
    std::vector<TPoint> leftLine, rightLine;
    for (const TPoint& p : upper)
        (p.X < xs[gapAt] ? leftLine : rightLine).push_back(p);
    ExpectLineFrom(leftLine, leftCorner, what + ", left line");
    ExpectLineFrom(rightLine, rightCorner, what + ", right line");
}

std::vector<TPoint> PixelsOf(const std::vector<TComponent>& lines) {
    std::vector<TPoint> all;
    for (const TComponent& c : lines)
        all.insert(all.end(), c.Pixels.begin(), c.Pixels.end());
    return all;
}

void CheckIf(const QImage& image, const TIfThenBlock& block, const TReading& reading,
             const std::string& what) {
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    const int right = left + block.Width() - 1;
    const int apexY = top + block.HeaderHeight();
    const TAreaReading area = ReadArea(image, left + 1, top + 1, right - 1, apexY - 1, reading);
    ExpectTextsWhole(area, OwnInk(block.Condition(), false, reading), what);
    ExpectCornerLines(PixelsOf(area.Lines), {left, top, 1}, {right, top, 1},
                      top + block.HeaderHeight() / 2, what);
}

void CheckCase(const QImage& image, const TCaseBlock& block, const TReading& reading,
               const std::string& what) {
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    const int right = left + block.Width() - 1;
    const int bandTop = top + block.HeaderHeight();
    const int labelTop = bandTop + 10;
    const TAreaReading header =
        ReadArea(image, left + 1, top + 1, right - 1, labelTop - 2, reading);
    ExpectTextsWhole(header,
                     OwnInk("case", true, reading) + OwnInk(block.Selector(), false, reading),
                     what + ", header");
    for (const TCorner corner : {TCorner{left, bandTop, 1}, TCorner{right, labelTop, 2}})
        ExpectLineFrom(PixelsOf(header.Lines), corner, what + ", sloped line");
    for (std::size_t i = 0; i < block.Cases().size(); ++i) {
        const TNassiBlock& branch = *block.Cases()[i];
        const int cellLeft = left + branch.Left();
        const TAreaReading cell =
            ReadArea(image, cellLeft + 1, labelTop, cellLeft + branch.Width() - 2,
                     branch.AbsTop() - 1, reading);
        ExpectTextsWhole(cell, OwnInk(block.Labels()[i], false, reading),
                         what + ", label " + block.Labels()[i]);
    }
}

void CheckLoop(const QImage& image, const TWhileBlock& block, const TReading& reading,
               const std::string& what) {
    const int left = block.AbsLeft();
    const int right = left + block.Width() - 1;
    const bool atBottom = block.Kind() == TNassiKind::Repeat;
    const int bandTop =
        atBottom ? block.AbsTop() + block.Height() - block.HeaderHeight() : block.AbsTop();
    const TAreaReading area = ReadArea(image, left + 1, bandTop + 1, right - 1,
                                       bandTop + block.HeaderHeight() - 2, reading);
    const std::string title = block.Kind() == TNassiKind::With ? "with" : block.MeasuredTitle();
    ExpectTextsWhole(
        area, OwnInk(title, true, reading) + OwnInk(block.HeaderText(), false, reading), what);
}

void CheckPlain(const QImage& image, const TNassiBlock& block, const TReading& reading,
                const std::string& what) {
    if (block.Text().empty()) return;
    const int left = block.AbsLeft();
    const int top = block.AbsTop();
    const TAreaReading area = ReadArea(image, left + 1, top + 1, left + block.Width() - 2,
                                       top + block.Height() - 2, reading);
    ExpectTextsWhole(area, OwnInk(block.Text(), false, reading), what);
}

// Every block of the chart drawn in `image` reads right.
void CheckChart(const QImage& image, TCompoundBlock& root, const TReading& reading,
                const std::string& what) {
    ForEachBlock(root, [&](TNassiBlock& block) {
        const std::string where = what + ", line " + std::to_string(block.LineNumber());
        switch (block.Kind()) {
            case TNassiKind::IfThen:
                CheckIf(image, static_cast<const TIfThenBlock&>(block), reading, where);
                break;
            case TNassiKind::Case:
                CheckCase(image, static_cast<const TCaseBlock&>(block), reading, where);
                break;
            case TNassiKind::While:
            case TNassiKind::With:
            case TNassiKind::For:
            case TNassiKind::Repeat:
                CheckLoop(image, static_cast<const TWhileBlock&>(block), reading, where);
                break;
            case TNassiKind::Plain:
                CheckPlain(image, block, reading, where);
                break;
            default:
                break;
        }
    });
}

struct TShapeCase {
    const char* Name;
    const char* Body;  // statements of the routine
};

const TShapeCase kShapes[] = {
    {"short if, both parts", "if a then b := 1 else b := 2;"},
    {"long condition, then only", "if Length(Word) > Length(Result) then Result := Word;"},
    {"condition with a tree walk",
     "if OtherNode.left <> nil then begin\n    MoveLeft(OtherNode);\n    Inc(Count);\n  end;"},
    {"very long condition, full branches",
     "if (FirstValue > SecondValue) and (ThirdValue < FourthValue) or not "
     "Assigned(SomeObjectReference) then begin\n    DoTheFirstThing(FirstValue);\n"
     "    DoTheSecondThing(SecondValue)\n  end else begin\n    DoTheOtherThing;\n"
     "    AndOneMore(ThirdValue, FourthValue)\n  end;"},
    {"empty else part", "if Ready then StartTheEngineWithAllItsOptions(FirstArgument) else ;"},
    {"nested ifs",
     "if a > b then if c > d then if e > f then x := 1 else x := 2 else x := 3 else x := 4;"},
    {"case with labels on several lines",
     "case Code of\n    1: One;\n    9,\n    10: NineOrTen;\n    20..29: Twenties;\n  else\n"
     "    Other;\n  end;"},
    {"case with a long selector",
     "case ComputeTheSelectorFromManyValues(FirstValue, SecondValue, ThirdValue) of\n"
     "    1: One;\n    2: Two;\n  end;"},
    {"case with more branches than the width holds",
     "case Command of\n    cmOpen: OpenTheFile;\n    cmSave: SaveTheFile;\n"
     "    cmSaveAs: SaveTheFileUnderANewName;\n    cmClose: CloseTheFile;\n"
     "    cmPrint: PrintTheFile;\n    cmCut: Cut;\n    cmCopy: Copy;\n    cmPaste: Paste;\n"
     "    cmFind: FindText;\n    cmReplace: ReplaceText;\n    cmHelpContents: ShowHelp;\n"
     "    cmAbout: ShowAboutBox;\n  else\n    Beep;\n  end;"},
    {"loops",
     "while (Position < Length(Text)) and (Text[Position] <> ' ') do Inc(Position);\n"
     "  for Index := FirstIndexOfTheList to LastIndexOfTheList do Process(Index);\n"
     "  repeat Dec(Counter) until (Counter <= 0) or Stopped;\n"
     "  with SomeRecordWithAVeryLongName do Value := 1;"},
    {"try blocks",
     "try\n    Save;\n  except\n    Recover;\n  end;\n"
     "  try\n    Load;\n  finally\n    Release;\n  end;"},
};

// Builds the charts of a unit with one routine per shape at `width` with the
// real engine.
class TShapeCharts {
  public:
    explicit TShapeCharts(int width)
        : Surface(10, 10, QImage::Format_RGB32),
          Canvas(ChartFont(), &Surface),
          Board(Canvas, width),
          Builder(Board) {
        InitScannerGlobals(Folder.Path());
        std::string text = "unit Shapes;\n\ninterface\n\nimplementation\n\n";
        for (std::size_t i = 0; i < std::size(kShapes); ++i)
            text += "procedure Shape" + std::to_string(i) + ";\nbegin\n  " + kShapes[i].Body +
                    "\nend;\n\n";
        text += "end.\n";
        const std::string file = Folder / "Shapes.pas";
        WriteTextFile(file, text);
        TPasPPrint engine;
        engine.Options.OverwritePAS = true;
        engine.InstrumentAction = tia_structo;
        engine.Charts = &Builder;
        engine.SetFileName(file);
        Parsed = engine.ParserExecute();
    }

    // The chart of shape `index`, found by its routine's name.
    TCompoundBlock* Chart(std::size_t index) {
        const std::string name = "Shape" + std::to_string(index);
        for (std::size_t i = 0; i < Board.ChartCount(); ++i)
            if (Board.ChartName(i) == name) return &Board.Chart(i);
        return nullptr;
    }

    TTempFolder Folder;
    TScopedDictionary Dictionary;
    QImage Surface;
    TQtChartCanvas Canvas;
    TChartBoard Board;
    TChartBuilder Builder;
    bool Parsed = false;
};

constexpr TReading kDrawn{224, false};  // anti-aliased fringes count as ink
constexpr TReading kJpeg{170, true};    // JPEG ringing does not

}  // namespace

TEST(ChartReadability, NoLineTouchesATextAndSlopesEndInCorners) {
    const IBranchInfo noFigures;
    for (const int width : {640, 320}) {
        TShapeCharts charts(width);
        ASSERT_TRUE(charts.Parsed);
        for (std::size_t i = 0; i < std::size(kShapes); ++i) {
            const std::string what = std::string(kShapes[i].Name) + " at " + std::to_string(width);
            TCompoundBlock* chart = charts.Chart(i);
            ASSERT_NE(chart, nullptr) << what;
            const QImage image = RenderChartToImage(*chart, ChartFont(), noFigures);
            if (const char* folder = std::getenv("WK_CHART_SHOTS"))
                image.save(QString("%1/shape%2-%3.png").arg(folder).arg(i).arg(width));
            CheckChart(image, *chart, kDrawn, what);
        }
    }
}

TEST(ChartReadability, TheHtmlPicturesReadRightToo) {
    const IBranchInfo noFigures;
    TShapeCharts charts(480);
    ASSERT_TRUE(charts.Parsed);
    std::vector<THtmlChart> pictures;
    for (std::size_t i = 0; i < std::size(kShapes); ++i) {
        TCompoundBlock* chart = charts.Chart(i);
        ASSERT_NE(chart, nullptr);
        pictures.push_back({kShapes[i].Name, "", [chart, &noFigures] {
                                return RenderChartToImage(*chart, ChartFont(), noFigures);
                            }});
    }
    TTempFactory temps;
    const std::vector<std::string> lines =
        ChartHtmlLines(temps, pictures, QDateTime::currentDateTime(), false);
    const std::regex image("<img src=\"([^\"]+)\"><hr>");
    std::size_t shape = 0;
    for (const std::string& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, image)) continue;
        ASSERT_LT(shape, std::size(kShapes));
        const QString file = QUrl(QString::fromStdString(match[1].str())).toLocalFile();
        const QImage picture(file);
        ASSERT_FALSE(picture.isNull()) << file.toStdString();
        CheckChart(picture, *charts.Chart(shape), kJpeg,
                   std::string(kShapes[shape].Name) + " (HTML picture)");
        ++shape;
    }
    EXPECT_EQ(shape, std::size(kShapes));
}
