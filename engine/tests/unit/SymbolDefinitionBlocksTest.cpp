/*
 * Tests the definition blocks, which record runs of declaration lines, and the list that a second
 * pass walks line by line. A block grows with AddLine and ExtendTo. The list is built with Add,
 * searched with FindForLine, pruned with DropBefore and EndBefore, and moved with ShiftLines.
 * FindForLine only looks at the runs at the front of the list, so a pass must call DropBefore for
 * each line before it searches. The last test checks such a pass over a long text against a plain
 * vector model.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/symbols/SymbolDefinitionBlocks.h"

namespace {

using LineRange = std::pair<int, int>;

// Sets only FirstLine and LastLine, in the order given, so the runs may nest, overlap or come out
// of order as each case needs.
TSymbolDefinitionBlockList ListOf(const std::vector<LineRange>& runs) {
    TSymbolDefinitionBlockList list;
    for (const auto& [first, last] : runs) {
        TSymbolDefinitionBlock& block = list.Add();
        block.FirstLine = first;
        block.LastLine = last;
    }
    return list;
}

// Reads the list back as pairs in list order, so whole lists can be compared with EXPECT_EQ.
std::vector<LineRange> RangesOf(const TSymbolDefinitionBlockList& list) {
    std::vector<LineRange> ranges;
    for (std::size_t i = 0; i < list.Count(); ++i)
        ranges.emplace_back(list[i].FirstLine, list[i].LastLine);
    return ranges;
}

TEST(SymbolDefinitionBlock, AddLineStartsOnceEndsEachTimeAndKeepsTheLongestName) {
    TSymbolDefinitionBlock block;
    // A new block's Separator starts as ':'.
    EXPECT_EQ(block.Separator, ':');
    // The first AddLine sets FirstLine and every call moves LastLine. LongestName keeps the
    // largest name length: "LongerName" gives 10, and "X" does not lower it.
    block.AddLine(4, "Count");
    block.AddLine(5, "LongerName");
    block.AddLine(7, "X");
    EXPECT_EQ(block.FirstLine, 4);
    EXPECT_EQ(block.LastLine, 7);
    EXPECT_EQ(block.LongestName, 10);
    block.ExtendTo(9);
    EXPECT_EQ(block.LastLine, 9);
    // ExtendTo only moves LastLine forward: 8 after 9 leaves 9.
    block.ExtendTo(8);
    EXPECT_EQ(block.LastLine, 9);
    EXPECT_EQ(block.LongestName, 10);
}

TEST(SymbolDefinitionBlockList, FindForLineAnswersOnlyFromTheRunsAtTheFront) {
    struct Case {
        const char* name;
        std::vector<LineRange> runs;
        int line;
        int expectedIndex;  // -1: none
    };
    const Case cases[] = {
        {"empty list", {}, 3, -1},
        {"inside the first run", {{2, 4}, {6, 8}}, 3, 0},
        {"inside a later run only", {{2, 4}, {6, 8}}, 7, -1},
        {"overlapping runs: the last one passed", {{2, 6}, {4, 8}, {9, 9}}, 5, 1},
        {"on the last line", {{2, 4}}, 4, 0},
    };
    for (const Case& c : cases) {
        TSymbolDefinitionBlockList list = ListOf(c.runs);
        const TSymbolDefinitionBlock* found = list.FindForLine(c.line);
        if (c.expectedIndex < 0)
            EXPECT_EQ(found, nullptr) << c.name;
        else
            EXPECT_EQ(found, &list[c.expectedIndex]) << c.name;
    }
}

TEST(SymbolDefinitionBlockList, DropBeforeRemovesTheRunsThatEndBeforeTheLine) {
    TSymbolDefinitionBlockList list = ListOf({{2, 4}, {5, 7}, {1, 3}, {8, 9}});
    // Runs whose LastLine is below 5 go wherever they stand, so {2,4} and {1,3} are removed while
    // {5,7} and {8,9} keep their order.
    list.DropBefore(5);
    EXPECT_EQ(RangesOf(list), (std::vector<LineRange>{{5, 7}, {8, 9}}));
}

TEST(SymbolDefinitionBlockList, ShiftLinesMovesTheRunsFromTheDeltaOn) {
    struct Case {
        const char* name;
        int delta;
        std::vector<LineRange> expected;
    };
    const Case cases[] = {
        {"zero delta", 0, {{2, 4}, {5, 7}}},
        {"positive delta: runs starting at it or later", 3, {{2, 4}, {8, 10}}},
        {"negative delta: every run", -2, {{0, 2}, {3, 5}}},
    };
    for (const Case& c : cases) {
        TSymbolDefinitionBlockList list = ListOf({{2, 4}, {5, 7}});
        // A positive delta moves only the runs starting at or after it: with 3, {2,4} stays and
        // {5,7} becomes {8,10}. A negative delta moves every run.
        list.ShiftLines(c.delta);
        EXPECT_EQ(RangesOf(list), c.expected) << c.name;
    }
}

// The second pass asks for the run of each line in turn, dropping the runs it
// passed and ending some runs early. Held against the list as its rules say:
// a plain vector from which each drop erases the runs that ended.
TEST(SymbolDefinitionBlockList, APassOverTheLinesFindsWhatTheRulesSay) {
    struct TRun {
        int First, Last;
    };
    // Nested, overlapping, empty and out-of-order runs, repeated over a long text.
    const std::vector<LineRange> shapes = {{2, 40}, {3, 9},   {5, 6},   {-1, -1}, {10, 12},
                                           {8, 30}, {14, 14}, {13, 20}, {31, 39}, {33, 35}};
    std::vector<LineRange> runs;
    for (int copy = 0; copy < 50; ++copy)
        for (const auto& [first, last] : shapes)
            runs.emplace_back(first < 0 ? first : first + copy * 41,
                              last < 0 ? last : last + copy * 41);
    TSymbolDefinitionBlockList list = ListOf(runs);
    std::vector<TRun> model;
    for (const auto& [first, last] : runs)
        model.push_back({first, last});
    // The addresses are taken before the pass, and the pass compares against them, so blocks must
    // keep their places while others are dropped.
    std::vector<TSymbolDefinitionBlock*> blocks;
    for (std::size_t i = 0; i < list.Count(); ++i)
        blocks.push_back(&list[i]);
    std::vector<std::size_t> live;  // places in model and blocks
    for (std::size_t i = 0; i < model.size(); ++i)
        live.push_back(i);
    // 50 * 41 lines cover every copy.
    for (int line = 0; line < 50 * 41; ++line) {
        list.DropBefore(line);
        // The model drops runs as DropBefore should: every live run whose Last is below the line.
        std::erase_if(live, [&](std::size_t i) { return model[i].Last < line; });
        TSymbolDefinitionBlock* expected = nullptr;
        std::size_t expectedPlace = 0;
        for (const std::size_t i : live) {
            // Mirrors the front-only rule: stop at the first live run that does not hold the line,
            // and keep the last one that did.
            if (line < model[i].First || line > model[i].Last) break;
            expected = blocks[i];
            expectedPlace = i;
        }
        TSymbolDefinitionBlock* found = list.FindForLine(line);
        ASSERT_EQ(found, expected) << "line " << line;
        // Every seventh line ends the run it lies in, as a line that fits no
        // declaration does.
        if (found && line % 7 == 0) {
            list.EndBefore(*found, line);
            model[expectedPlace].Last = line - 1;
        }
    }
    // After the pass, the list must hold exactly the runs the model kept live.
    EXPECT_EQ(list.Count(), live.size());
}

}  // namespace
