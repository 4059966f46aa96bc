#include <gtest/gtest.h>

#include <algorithm>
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

// The test's own measure: a byte above 127 counts three.
std::size_t Weighed(std::string_view line) {
    std::size_t measure = 0;
    for (const char c : line)
        measure += static_cast<unsigned char>(c) < 0x80 ? 1 : 3;
    return measure;
}

// The measure of `lines` joined into one text, a line break only between
// text, so that empty lines before the first text vanish.
std::size_t JoinedMeasure(const std::vector<std::string>& lines) {
    std::string joined;
    bool text = false;
    for (const std::string& line : lines) {
        if (text) joined += '\n';
        joined += line;
        text = text || !line.empty();
    }
    return Weighed(joined);
}

TEST(LineList, ABoundedListKeepsItsFirstLinesAndCountsTheRestInOrder) {
    std::vector<std::string> lines(3, "");
    for (int index = 0; index < 400; ++index)
        lines.push_back(index % 5 == 4 ? "" : "line " + std::to_string(index) + "\xE4\xFF");
    const std::size_t whole = JoinedMeasure(lines);
    std::size_t beforeLast = 0;
    for (std::size_t index = 0; index + 1 < lines.size(); ++index)
        beforeLast += Weighed(lines[index]);
    // `aside`: after how many lines the list so far is set aside while the
    // next 50 lines go into the emptied list, as a grammar that parses a part
    // twice does; `rejoined`: those lines then follow the lines set aside,
    // else they are dropped and added again; `copied`: the list is then copied.
    const struct {
        std::size_t Limit, Aside;
        bool Rejoined, Copied;
    } cases[] = {
        {whole, 0, false, false},       {whole - 1, 0, false, false},
        {0, 0, false, false},           {whole / 2, 0, false, false},
        {whole / 2, 100, true, false},  {whole / 2, 300, true, false},
        {whole / 2, 100, false, false}, {whole / 2, 300, false, false},
        {whole / 3, 200, true, true},   {whole + 10, 150, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.Limit << ", aside " << c.Aside);
        TLineList list;
        list.SetBound(TLineList::TBound{c.Limit, &Weighed});
        std::size_t index = 0;
        for (; index < c.Aside; ++index)
            list.push_back(lines[index]);
        if (c.Aside) {
            TLineList aside = std::move(list);
            list.clear();
            const std::size_t replayed = std::min(index + 50, lines.size());
            for (std::size_t again = index; again < replayed; ++again)
                list.push_back(lines[again]);
            if (c.Rejoined) {
                aside.append(list);
                index = replayed;
            }
            list = std::move(aside);
        }
        for (; index < lines.size(); ++index)
            list.push_back(lines[index]);
        const TLineList result = c.Copied ? TLineList(list) : std::move(list);

        const std::vector<std::string> kept = result.Strings();
        ASSERT_LE(kept.size(), lines.size());
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), lines.begin())) << "the first lines";
        EXPECT_EQ(kept.size() + result.UnkeptLines(), lines.size());
        std::size_t keptMeasure = 0;
        for (const std::string& line : kept)
            keptMeasure += Weighed(line);
        EXPECT_EQ(result.UnkeptLines() > 0, beforeLast > c.Limit)
            << "lines are left out once those before them measure more than the bound";
        if (whole <= c.Limit) {
            EXPECT_EQ(result.UnkeptLines(), 0u) << "an answer within the bound is whole";
        } else if (result.UnkeptLines() > 0) {
            EXPECT_GT(keptMeasure, c.Limit);
            EXPECT_LE(keptMeasure - Weighed(kept.back()), c.Limit) << "no more kept than needed";
        }
        // Each line not kept follows text, after a line break.
        EXPECT_EQ(JoinedMeasure(kept) + result.UnkeptLines() + result.UnkeptMeasure(), whole);
    }
}

}  // namespace
