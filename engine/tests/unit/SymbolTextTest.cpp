#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/symbols/SymbolText.h"

namespace {

// Texts of every length around the store's chunk (short names, type texts
// of a few hundred bytes, one text larger than a chunk), in both letter cases.
std::vector<std::string> SampleTexts() {
    std::vector<std::string> texts;
    for (int number = 0; number < 20000; ++number)
        texts.push_back("Name" + std::to_string(number));
    for (const std::size_t length : {1u, 7u, 8u, 9u, 300u, 20000u, 70000u, 200000u})
        texts.push_back(std::string(length, 'x') + "End");
    for (std::size_t index = 0, count = texts.size(); index < count; index += 97) {
        std::string upper = texts[index];
        for (char& each : upper)
            each = static_cast<char>(std::toupper(static_cast<unsigned char>(each)));
        texts.push_back(upper);
    }
    return texts;
}

}  // namespace

TEST(SymbolText, TheStoreKeepsEachTextOnceAndGivesItsBytesBack) {
    TSymbolTextStore store;
    std::map<std::string, TSymbolText> first;  // the test's own record of each text's handle
    const std::vector<std::string> texts = SampleTexts();
    for (int round = 0; round < 2; ++round)
        for (const std::string& text : texts) {
            const TSymbolText kept = store.Keep(std::string(text));  // a fresh copy each time
            const auto [at, added] = first.emplace(text, kept);
            EXPECT_EQ(at->second.View().data(), kept.View().data()) << text.substr(0, 20);
        }
    // Every handle still reads its own bytes after all the others were kept,
    // and no two texts share a place.
    std::set<const char*> places;
    for (const auto& [text, kept] : first) {
        EXPECT_EQ(kept.View(), text);
        EXPECT_EQ(kept.Hash(), NameHash(text));
        EXPECT_TRUE(places.insert(kept.View().data()).second) << text.substr(0, 20);
    }
    EXPECT_TRUE(store.Keep("").empty());
    EXPECT_EQ(store.Keep("").View(), "");
    EXPECT_EQ(TSymbolText().Hash(), NameHash(""));
}

TEST(SymbolText, NamesThatDifferInLetterCaseOnlyHashAlike) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"TObject", "tobject"}, {"a", "A"}, {"SomeLongerName_With9", "SOMELONGERNAME_WITH9"}};
    TSymbolTextStore store;
    for (const auto& [one, other] : pairs) {
        EXPECT_EQ(NameHash(one), NameHash(other));
        EXPECT_EQ(store.Keep(one).Hash(), store.Keep(other).Hash());
        EXPECT_NE(store.Keep(one).View().data(), store.Keep(other).View().data())
            << "kept as written, not folded";
    }
}
