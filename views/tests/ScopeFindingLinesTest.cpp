// Where a selected scope-check finding leads, and the quoted parts of a line.

#include <gtest/gtest.h>

#include "views/ScopeFindingLines.h"

namespace {

// Lines as the scope check and the code patterns write them.
const std::vector<std::string> kLines = {
    "",                                                                    // 0
    "\"Counter\" used locally only.",                                      // 1
    "  Counter : Integer in line 14, procedure Run (file /p/b.pas)",       // 2
    "  F : file in line 3, var X (file /p/u.pas)",                         // 3
    "Warning: Unit \"C\" is never referenced (in line 5, file /p/b.pas)",  // 4
    "/p/d.pas, line 9, identifier \"Total\" multiple definitions",         // 5
    "  Total : Integer in line 8,  unit  D (file /p/d.pas)",               // 6
    "x.pas, lines 12 - 30, Incomplete Code Pattern",                       // 7
    "     try finally end",                                                // 8
    "x.pas, missing:   finally",                                           // 9
    "y.pas, line    7, expected X=\"1\" found \"2\"",                      // 10
    "",                                                                    // 11
    "--- 2 code patterns found; 1 were damaged ---",                       // 12
};

}  // namespace

TEST(ScopeFindingTarget, EachFindingLeadsToItsFileAndLine) {
    struct Case {
        int Selected;
        std::string File;
        std::optional<int> Line;
    };
    const Case cases[] = {
        {1, "/p/b.pas", 13},                      // a header opens the declaration below it
        {2, "/p/b.pas", 13}, {3, "/p/u.pas", 2},  // the declared type "file" is no file name
        {4, "/p/b.pas", 4},  {5, "/p/d.pas", 8}, {6, "/p/d.pas", 7},
        {7, "x.pas", 11},    {8, "x.pas", 11},  // the pattern text through its header
        {9, "x.pas", 11},    {10, "y.pas", 6},  // the padded line number
        {12, "y.pas", 6},                       // the statistics line: the nearest finding above
    };
    for (const Case& c : cases) {
        const auto target = ScopeFindingTarget(kLines, c.Selected);
        ASSERT_TRUE(target) << c.Selected;
        EXPECT_EQ(target->FileName, c.File) << c.Selected;
        EXPECT_EQ(target->Line, c.Line) << c.Selected;
    }
}

TEST(ScopeFindingTarget, NoLineAtOrAboveLeadsNowhere) {
    // Index 0 is an empty line with nothing above it, the two-line list names no file, and -1 and
    // the size are outside the list.
    EXPECT_FALSE(ScopeFindingTarget(kLines, 0));
    EXPECT_FALSE(ScopeFindingTarget({"\"X\" never used.", "nothing here"}, 1));
    EXPECT_FALSE(ScopeFindingTarget(kLines, -1));
    EXPECT_FALSE(ScopeFindingTarget(kLines, static_cast<int>(kLines.size())));
    // A file with no readable line number still gives a target, with Line left empty.
    const auto noNumber = ScopeFindingTarget({"z.pas, line x, odd"}, 0);
    ASSERT_TRUE(noNumber);
    EXPECT_EQ(noNumber->FileName, "z.pas") << "the file still opens";
    EXPECT_FALSE(noNumber->Line);
}

TEST(CodePatternTextLines, OnlyTheIndentedLinesBelowAPatternHeader) {
    std::vector<bool> expected(kLines.size(), false);
    expected[8] = true;
    EXPECT_EQ(CodePatternTextLines(kLines), expected);
}

TEST(SplitQuotedParts, QuotedPartsKeepTheirQuotesAndAnUnclosedOneRunsToTheEnd) {
    using P = TScopeLinePiece;
    auto texts = [](const std::vector<P>& pieces) {
        std::vector<std::string> out;
        for (const P& piece : pieces)
            out.push_back((piece.Quoted ? "Q:" : "T:") + piece.Text);
        return out;
    };
    // Pieces alternate between plain text and quoted text with its quotes; an empty line gives no
    // pieces at all.
    EXPECT_EQ(texts(SplitQuotedParts("Unit \"C\" is \"never\"")),
              (std::vector<std::string>{"T:Unit ", "Q:\"C\"", "T: is ", "Q:\"never\""}));
    EXPECT_EQ(texts(SplitQuotedParts("a \"open to the end")),
              (std::vector<std::string>{"T:a ", "Q:\"open to the end"}));
    EXPECT_EQ(texts(SplitQuotedParts("")), std::vector<std::string>{});
}
