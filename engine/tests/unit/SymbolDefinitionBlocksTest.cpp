#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "SymbolDefinitionBlocks.h"

namespace {

using LineRange = std::pair<int, int>;

TSymbolDefinitionBlockList ListOf(const std::vector<LineRange>& runs) {
    TSymbolDefinitionBlockList list;
    for (const auto& [first, last] : runs) {
        TSymbolDefinitionBlock& block = list.Add();
        block.FirstLine = first;
        block.LastLine = last;
    }
    return list;
}

std::vector<LineRange> RangesOf(const TSymbolDefinitionBlockList& list) {
    std::vector<LineRange> ranges;
    for (std::size_t i = 0; i < list.Count(); ++i)
        ranges.emplace_back(list[i].FirstLine, list[i].LastLine);
    return ranges;
}

TEST(SymbolDefinitionBlock, AddLineStartsOnceEndsEachTimeAndKeepsTheLongestName) {
    TSymbolDefinitionBlock block;
    EXPECT_EQ(block.Separator, ':');
    block.AddLine(4, "Count");
    block.AddLine(5, "LongerName");
    block.AddLine(7, "X");
    EXPECT_EQ(block.FirstLine, 4);
    EXPECT_EQ(block.LastLine, 7);
    EXPECT_EQ(block.LongestName, 10);
    block.ExtendTo(9);
    EXPECT_EQ(block.LastLine, 9);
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
        list.ShiftLines(c.delta);
        EXPECT_EQ(RangesOf(list), c.expected) << c.name;
    }
}

}  // namespace
