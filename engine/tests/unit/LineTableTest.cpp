// The second pass's line table reads every text as the splitter into views
// does, in every line-break convention and their mixtures.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/blocks/CommentBlockText.h"
#include "engine/blocks/LineTable.h"

namespace {

// A name for the trace, a text, and the lines it must split into. A break at the very end still
// opens a last, empty line, so even the empty text is one line.
struct TLinesCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;
};

// CR LF counts as one break, but a CR directly before a CR LF ends an empty line of its own. So
// "a\r\r\nb" reads as "a", "", "b", and "\n\r\n\r" reads as four empty lines.
const TLinesCase kCases[] = {
    {"empty", "", {""}},
    {"one line", "abc", {"abc"}},
    {"LF", "a\nbc\n", {"a", "bc", ""}},
    {"CR LF", "a\r\n\r\nb", {"a", "", "b"}},
    {"CR", "a\rb\r", {"a", "b", ""}},
    {"CR before CR LF", "a\r\r\nb", {"a", "", "b"}},
    {"mixed", "x\r\ny\nz\rw", {"x", "y", "z", "w"}},
    {"breaks only", "\n\r\n\r", {"", "", "", ""}},
};

TEST(LineTable, ReadsEveryConventionAsTheSplitterDoes) {
    for (const TLinesCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        // The table is held to both the expected lines and SplitLineViews, so the two readers
        // cannot drift apart even where the expectations agree with both.
        const TLineTable table(c.Text);
        ASSERT_EQ(table.size(), c.Lines.size());
        const std::vector<std::string_view> views = SplitLineViews(c.Text);
        ASSERT_EQ(views.size(), c.Lines.size());
        for (std::size_t line = 0; line < table.size(); ++line) {
            EXPECT_EQ(table[line], c.Lines[line]) << "line " << line;
            EXPECT_EQ(table[line], views[line]) << "line " << line;
        }
    }
}

// A table keeps only some line starts: lines read backwards, by leaps and
// one after another read as the splitter splits them all the same.
TEST(LineTable, ReadsALongTextInAnyOrder) {
    // Line n is n % 7 x's, its number, and the break n % 3. Every convention therefore follows
    // every other one, and the text ends in a break, which adds a trailing empty line.
    std::string text;
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    for (int line = 0; line < 1000; ++line)
        text += std::string(static_cast<std::size_t>(line % 7), 'x') + std::to_string(line) +
                breaks[line % 3];
    const std::vector<std::string_view> views = SplitLineViews(text);
    const TLineTable table(text);
    ASSERT_EQ(table.size(), views.size());
    // Reads backwards, then in strides of 389, then forwards. The text has 1001 lines (7 * 11 *
    // 13), and 389 is a prime that divides none of these, so step * 389 % 1001 visits each line
    // exactly once.
    std::vector<std::size_t> order;
    for (std::size_t line = views.size(); line-- > 0;)
        order.push_back(line);
    for (std::size_t step = 0; step < views.size(); ++step)
        order.push_back(step * 389 % views.size());
    for (std::size_t line = 0; line < views.size(); ++line)
        order.push_back(line);
    for (const std::size_t line : order) {
        ASSERT_EQ(table[line], views[line]) << "line " << line;
        // A start is the byte offset of the splitter's view within the original text.
        ASSERT_EQ(table.StartOf(line), static_cast<std::size_t>(views[line].data() - text.data()))
            << "line " << line;
    }
}

TEST(LineTable, AChangedLineReadsAsSetAndTheOthersStay) {
    const std::string text = "first\r\nsecond\r\nthird";
    const std::string changed = "made anew";
    TLineTable table(text);
    // Set accepts a view into the table's own line, as the substr of table[2] shows.
    table.Set(1, changed);
    table.Set(2, table[2].substr(2));
    EXPECT_EQ(table[0], "first");
    EXPECT_EQ(table[1], "made anew");
    EXPECT_EQ(table[2], "ird");
    // After Set the line reads "ird", yet StartOf still gives the offset of "third" in the text.
    // Set changes what a line reads, not where it starts.
    EXPECT_EQ(table.StartOf(2), text.find("third"));
}

}  // namespace
