/*
 * Checks the line-break helpers against fixed tables and against each other: detecting the style
 * from the first break, counting and converting where CR LF, a lone CR and a lone LF each count as
 * one break, searching for the first and last break, normalizing in place (which must match
 * converting), and a writer fed in pieces (which must match converting the whole text). Each table
 * row carries a name that tags its failures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LineBreaks.h"

namespace {

// One row per text, checked by all four functions in DetectCountConvert. The rows show that a text
// without any break is detected as CrLf.
struct LineBreakCase {
    const char* name;
    std::string text;
    TLineBreakStyle style;       // detected
    int breaks;                  // counted
    std::string asLf;            // converted to LF
    std::size_t afterLastBreak;  // length after the last break
};

// In "first break decides" (a, CR, b, CR LF, c, LF) the first break is a lone CR, so the style is
// Cr and there are 3 breaks. In "lf cr is two breaks" the LF and the CR after it are separate
// breaks, not a pair, so afterLastBreak is 1.
const LineBreakCase kCases[] = {
    {"none", "abc", TLineBreakStyle::CrLf, 0, "abc", 3},
    {"empty", "", TLineBreakStyle::CrLf, 0, "", 0},
    {"cr lf", "a\r\nb\r\n", TLineBreakStyle::CrLf, 2, "a\nb\n", 0},
    {"lf", "a\nb\nc", TLineBreakStyle::Lf, 2, "a\nb\nc", 1},
    {"cr", "a\rb\r", TLineBreakStyle::Cr, 2, "a\nb\n", 0},
    {"first break decides", "a\rb\r\nc\n", TLineBreakStyle::Cr, 3, "a\nb\nc\n", 0},
    {"lf cr is two breaks", "a\n\rb", TLineBreakStyle::Lf, 2, "a\n\nb", 1},
    {"cr at the very end", "ab\r", TLineBreakStyle::Cr, 1, "ab\n", 0},
};

TEST(LineBreaks, DetectCountConvert) {
    for (const auto& c : kCases) {
        EXPECT_EQ(DetectLineBreakStyle(c.text), c.style) << c.name;
        EXPECT_EQ(CountLineBreaks(c.text), c.breaks) << c.name;
        EXPECT_EQ(ConvertLineBreaks(c.text, TLineBreakStyle::Lf), c.asLf) << c.name;
        EXPECT_EQ(LengthAfterLastLineBreak(c.text), c.afterLastBreak) << c.name;
    }
}

// The mixed text holds CR LF, CR, LF and CR LF, which is 4 breaks in any style. Converted back to
// CR LF, it reads the same whichever style it passed through.
TEST(LineBreaks, ConvertingKeepsTheCountInEveryStyle) {
    const std::string mixed = "x\r\ny\rz\n\r\n";
    for (TLineBreakStyle style :
         {TLineBreakStyle::CrLf, TLineBreakStyle::Lf, TLineBreakStyle::Cr}) {
        const std::string converted = ConvertLineBreaks(mixed, style);
        EXPECT_EQ(CountLineBreaks(converted), 4);
        EXPECT_EQ(ConvertLineBreaks(converted, TLineBreakStyle::CrLf), "x\r\ny\r\nz\r\n\r\n");
    }
    EXPECT_EQ(LineBreakText(TLineBreakStyle::Cr), "\r");
}

struct FindCase {
    const char* name;
    std::string text;
    std::size_t from;   // FindLineBreak searches from here
    std::size_t first;  // its answer
    std::size_t end;    // FindLastLineBreak searches before here
    std::size_t last;   // its answer
};

constexpr std::size_t kNone = std::string_view::npos;
// A CR LF is one break: the forward search finds it at its CR (2 in "ab CR LF c"), the backward
// search at its LF (3). A start past the end finds nothing, while an end past the size still finds
// the last break. The long rows put the break hundreds of bytes beyond the start.
const FindCase kFindCases[] = {
    {"none", "abc", 0, kNone, 3, kNone},
    {"empty", "", 0, kNone, 0, kNone},
    {"lf", "a\nb", 0, 1, 3, 1},
    {"cr lf is found at its cr", "ab\r\nc", 0, 2, 5, 3},
    {"search starts at from", "a\nb\nc", 2, 3, 3, 1},
    {"from past the end", "a\n", 5, kNone, 99, 1},
    {"end before every break", "ab\ncd", 0, 2, 2, kNone},
    {"lf far ahead", std::string(700, 'a') + "\nb", 10, 700, 702, 700},
    {"cr far ahead, no lf", std::string(600, 'a') + "\rb\r", 0, 600, 602, 600},
};

TEST(LineBreaks, FindFirstAndLast) {
    for (const auto& c : kFindCases) {
        EXPECT_EQ(FindLineBreak(c.text, c.from), c.first) << c.name;
        EXPECT_EQ(FindLastLineBreak(c.text, c.end), c.last) << c.name;
    }
}

// A mixed text is rewritten in the target style. A text already in that style keeps the same data
// pointer, so no new buffer was made.
TEST(LineBreaks, NormalizingConvertsOnlyWhatDiffers) {
    std::string mixed = "x\ny\r\nz\r";
    NormalizeLineBreaks(mixed, TLineBreakStyle::Lf);
    EXPECT_EQ(mixed, "x\ny\nz\n");
    // A text already in the style keeps its own buffer: nothing was copied.
    std::string conforming = std::string(100, 'a') + "\r\n" + std::string(100, 'b') + "\r\n";
    const std::string expected = conforming;
    const char* const buffer = conforming.data();
    NormalizeLineBreaks(conforming, TLineBreakStyle::CrLf);
    EXPECT_EQ(conforming, expected);
    EXPECT_EQ(conforming.data(), buffer);
}

// Short edge texts (empty, a lone CR, LF CR, CR CR LF and others) must come out of in-place
// normalizing exactly as ConvertLineBreaks gives them, in each of the three styles.
TEST(LineBreaks, NormalizingInPlaceAgreesWithConverting) {
    const std::string texts[] = {
        "",          "\r",          "\n",         "\r\n",     "\n\r",          "a\r\r\nb",
        "\n\nx\r\r", "x\r\ny\nz\r", "\r\n\r\n\r", "ab\ncd\n", "\nlead\r\nend",
    };
    for (const TLineBreakStyle style :
         {TLineBreakStyle::CrLf, TLineBreakStyle::Lf, TLineBreakStyle::Cr})
        for (const std::string& text : texts) {
            std::string normalized = text;
            NormalizeLineBreaks(normalized, style);
            EXPECT_EQ(normalized, ConvertLineBreaks(text, style))
                << static_cast<int>(style) << " " << text.size();
        }
}

// The test's own reading of line breaks: each CR LF, lone CR and lone LF
// written as `lineBreak`.
std::string WithBreaks(const std::string& text, const std::string& lineBreak) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR directly followed by an LF is skipped, so the LF writes the pair's single break;
        // every other CR or LF writes one break.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i] == '\r' || text[i] == '\n' ? lineBreak : std::string(1, text[i]);
    }
    return result;
}

// A text handed over in pieces comes out as the whole text converted at once,
// wherever the pieces are cut (between the CR and the LF of a pair too).
TEST(LineBreaks, AWriterOfPiecesConvertsAsTheWholeText) {
    const std::string texts[] = {"a\r\nb\r\n", "\r\r\n\n\r", "x\ry\nz\r\n",
                                 "\r",         "no break",   "\n\r\n\r\n\r"};
    for (const TLineBreakStyle style :
         {TLineBreakStyle::CrLf, TLineBreakStyle::Lf, TLineBreakStyle::Cr})
        for (const std::string& text : texts)
            for (std::size_t first = 0; first <= text.size(); ++first)
                for (std::size_t second = first; second <= text.size(); ++second) {
                    std::string written;
                    std::vector<std::string> pieces;
                    TLineBreakWriter writer(style, [&](std::string_view piece) {
                        pieces.emplace_back(piece);
                        written += piece;
                    });
                    writer.Write(text.substr(0, first));
                    writer.Write(text.substr(first, second - first));
                    writer.Write(text.substr(second));
                    // Finish follows the last Write; the comparison relies on all text having
                    // reached the callback by then.
                    writer.Finish();
                    EXPECT_EQ(written, WithBreaks(text, std::string(LineBreakText(style))))
                        << static_cast<int>(style) << " " << first << " " << second;
                    // Write is sometimes handed an empty piece, but the callback must never
                    // receive one.
                    for (const std::string& piece : pieces)
                        EXPECT_FALSE(piece.empty());
                }
}

}  // namespace
