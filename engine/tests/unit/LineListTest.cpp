#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/LineList.h"

namespace {

// Lines of every kind a list holds: empty ones, short findings, lines that
// end a chunk's room, and lines far longer than a chunk.
std::vector<std::string> SampleLines() {
    std::mt19937 random(47);
    std::vector<std::string> lines;
    for (int index = 0; index < 20000; ++index) {
        const unsigned kind = random() % 100;
        const std::size_t length = kind < 10   ? 0
                                   : kind < 90 ? random() % 80
                                   : kind < 98 ? random() % 20000
                                               : 50000 + random() % 200000;
        std::string line(length, ' ');
        for (char& c : line)
            c = static_cast<char>(32 + random() % 95);
        lines.push_back(std::move(line));
    }
    return lines;
}

void ExpectSame(const TLineList& list, const std::vector<std::string>& lines) {
    ASSERT_EQ(list.size(), lines.size());
    EXPECT_EQ(list.empty(), lines.empty());
    std::size_t index = 0;
    for (const std::string_view line : list) {
        ASSERT_LT(index, lines.size());
        ASSERT_EQ(line, lines[index]) << "line " << index << " as iterated";
        ++index;
    }
    EXPECT_EQ(index, lines.size());
    for (std::size_t each = 0; each < lines.size(); each += 7)
        ASSERT_EQ(list[each], lines[each]) << "line " << each << " by its index";
}

TEST(LineList, HoldsEveryLineAsAddedAndKeepsEarlierViewsValid) {
    const std::vector<std::string> lines = SampleLines();
    TLineList list;
    std::vector<std::string_view> views;
    for (const std::string& line : lines) {
        list.push_back(line);
        views.push_back(list[list.size() - 1]);
    }
    ExpectSame(list, lines);
    for (std::size_t index = 0; index < lines.size(); ++index)
        ASSERT_EQ(views[index], lines[index]) << "a view taken as line " << index << " was added";
    EXPECT_TRUE(list == lines);
    std::vector<std::string> other = lines;
    other.back() += "x";
    EXPECT_FALSE(list == other);
}

TEST(LineList, CopiesMovesAppendsAndEmpties) {
    const std::vector<std::string> lines = SampleLines();
    TLineList list;
    for (const std::string& line : lines)
        list.push_back(line);
    list.emplace_back();
    // A line of the list itself added again.
    list.push_back(list[3]);
    std::vector<std::string> expected = lines;
    expected.emplace_back();
    expected.push_back(lines[3]);
    ExpectSame(list, expected);

    TLineList copy = list;
    ExpectSame(copy, expected);
    TLineList moved = std::move(copy);
    ExpectSame(moved, expected);
    moved.append(list);
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    ExpectSame(moved, twice);
    EXPECT_EQ(list.Strings(), expected);

    list.clear();
    ExpectSame(list, {});
    EXPECT_EQ(list.begin(), list.end());
    list.push_back("after");
    ExpectSame(list, {"after"});
    ExpectSame(TLineList{"", "a", ""}, {"", "a", ""});
}

}  // namespace
