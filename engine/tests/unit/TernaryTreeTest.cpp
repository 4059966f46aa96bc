/*
 * Tests TTernaryTree, which maps lower-case keys to stored spellings, and the identifier
 * dictionary that loads that tree from a "Symbols.txt" file and saves it back. The helpers build a
 * tree keyed by each spelling's lower-case form and read it back through DumpValues and
 * ListWithPrefix. The tree tests check key order, exact lookup, growth, deletion, clearing, prefix
 * listing and sub-word re-casing, then compare the tree with a std::map through a seeded random
 * run. The file tests share the global IdentifierTree, so each ends by emptying it, through Clear
 * or a load from a folder without the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "engine/Utilities.h"
#include "engine/analyses/IdentifierDictionary.h"
#include "engine/analyses/TernaryTree.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// Keys are LowerCase of each spelling, so spellings that differ only in letter case share one key
// and the later one replaces the value.
TTernaryTree TreeOf(const std::vector<std::string>& spellings) {
    TTernaryTree tree;
    for (const std::string& spelling : spellings)
        tree.insert(LowerCase(spelling), spelling);
    return tree;
}

// DumpValues yields every stored value in key order, not in insertion order.
std::vector<std::string> Values(const TTernaryTree& tree) {
    std::vector<std::string> values;
    tree.DumpValues(values);
    return values;
}

// The prefix is matched against keys, not values, so callers pass it in lower case.
std::vector<std::string> WithPrefix(const TTernaryTree& tree, const std::string& prefix) {
    std::vector<std::string> values;
    tree.ListWithPrefix(prefix, values);
    return values;
}

// Loads `fileText` as "Symbols.txt", saves it again and returns the saved text.
std::string RoundTrip(const std::string& fileText, std::vector<std::string>& loaded) {
    TTempFolder folder;
    WriteTextFile(folder / "Symbols.txt", fileText);
    // Loading replaces whatever the global IdentifierTree held with the file's lines.
    LoadIdentifierDictionary(folder.Path());
    loaded = Values(IdentifierTree);
    // Save reports success with an empty text and failure with a message.
    EXPECT_EQ(SaveIdentifierDictionary(folder.Path()), "");
    return ReadTextFile(folder / "Symbols.txt");
}

}  // namespace

// Order follows the lowered keys byte by byte: "al" < "alpha" < "alphabet" < "b" < "beta". A key
// comes before the keys it is a prefix of, and the case of a spelling never moves it.
TEST(TernaryTree, ListsInKeyOrderWithAKeyBeforeItsExtensions) {
    const TTernaryTree tree = TreeOf({"Beta", "alpha", "ALPHAbet", "al", "b"});
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"al", "alpha", "ALPHAbet", "b", "Beta"}));
}

// "itemc" is a prefix of a stored key and "items" runs past one; neither is a key, so both lookups
// must fail. Storing "item" again replaces its value.
TEST(TernaryTree, FindsInsertedKeysOnly) {
    TTernaryTree tree = TreeOf({"ItemCount", "Item"});
    EXPECT_EQ(tree.find("itemcount"), "ItemCount");
    EXPECT_FALSE(tree.find("itemc"));
    EXPECT_FALSE(tree.find("items"));
    tree.insert("item", "ITEM");
    EXPECT_EQ(tree.find("item"), "ITEM");
}

TEST(TernaryTree, FindsKeysOfEveryLengthAmongManyAlike) {
    // Keys of 1 to 24 bytes that differ in one byte only, each position in
    // turn, and more of them than the index first holds.
    std::vector<std::string> keys;
    // 6 letters times 1 + 2 + … + 24 positions gives 1800 keys, all distinct because no letter is
    // 'x'.
    for (std::size_t length = 1; length <= 24; ++length)
        for (std::size_t changed = 0; changed < length; ++changed)
            for (char letter = 'a'; letter <= 'f'; ++letter) {
                std::string key(length, 'x');
                key[changed] = letter;
                keys.push_back(key);
            }
    TTernaryTree tree;
    for (const std::string& key : keys)
        tree.insert(key, UpperCase(key));
    for (const std::string& key : keys)
        EXPECT_EQ(tree.find(key), UpperCase(key)) << key;
    // The empty key, and bytes never stored at the first, second, eighth and ninth positions, must
    // all miss.
    for (const char* missing : {"", "g", "xg", "xxxxxxxg", "xxxxxxxxg", "xgxxxxxxxxxxxxxxx"})
        EXPECT_FALSE(tree.find(missing)) << missing;
    EXPECT_EQ(Values(tree).size(), std::set<std::string>(keys.begin(), keys.end()).size());
}

TEST(TernaryTree, KeysStoredBetweenListingsKeepTheirValues) {
    TTernaryTree tree = TreeOf({"b"});
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"b"}));
    tree.insert("a", "A");
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"A", "b"}));
    // A view into the tree's own copy of the value, checked below to see whether growth moved it.
    const std::string_view added = *tree.find("a");
    // Enough keys to grow the index several times over.
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string key = std::string("k").append(std::to_string(i));
        tree.insert(key, key);
        expected.push_back(key);
    }
    // Plain string order puts "k10" before "k2", and "a" and "b" sort ahead of every "k" key.
    std::sort(expected.begin(), expected.end());
    expected.insert(expected.begin(), {"A", "b"});
    EXPECT_EQ(Values(tree), expected);
    EXPECT_EQ(tree.find("a")->data(), added.data()) << "the value stays where it was";
    EXPECT_EQ(tree.find("k4999"), "k4999");
    // Deleting "k4999" must leave "k499", its prefix, still found.
    tree.Delete("k4999");
    EXPECT_FALSE(tree.find("k4999"));
    EXPECT_EQ(tree.find("k499"), "k499");
}

TEST(TernaryTree, DeleteKeepsLongerKeysAndIgnoresMissingOnes) {
    TTernaryTree tree = TreeOf({"a", "ab", "b"});
    ASSERT_TRUE(tree.find("a")) << "a key found just before it is deleted";
    tree.Delete("a");
    // Neither "abc" nor "x" is a key, so these deletions must change nothing. Deleting "a" must
    // keep "ab", whose path runs through it.
    tree.Delete("abc");
    tree.Delete("x");
    EXPECT_FALSE(tree.find("a"));
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"ab", "b"}));
    // With "a" gone, the prefix "a" lists only "ab".
    EXPECT_EQ(WithPrefix(tree, "a"), (std::vector<std::string>{"ab"}));
    tree.Delete("ab");
    tree.Delete("b");
    EXPECT_TRUE(Values(tree).empty());
}

TEST(TernaryTree, ClearForgetsKeysFoundBefore) {
    TTernaryTree tree = TreeOf({"Item"});
    ASSERT_TRUE(tree.find("item"));
    // After Clear a key found before must miss, and new inserts must work as in a fresh tree.
    tree.Clear();
    EXPECT_FALSE(tree.find("item"));
    tree.insert("item", "ITEM");
    EXPECT_EQ(tree.find("item"), "ITEM");
}

TEST(TernaryTree, ListWithPrefix) {
    // "fo" lists first because it is a prefix of "form". "formx" lists nothing although "form" is
    // a key.
    const TTernaryTree tree = TreeOf({"Form", "FormCreate", "FormClose", "Frame", "fo"});
    const struct {
        const char* Prefix;
        std::vector<std::string> Expected;
    } cases[] = {
        {"form", {"Form", "FormClose", "FormCreate"}},
        {"f", {"fo", "Form", "FormClose", "FormCreate", "Frame"}},
        {"formcl", {"FormClose"}},
        {"formx", {}},
        {"z", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithPrefix(tree, c.Prefix), c.Expected) << c.Prefix;
}

TEST(TernaryTree, SetSubwordCaseRecasesTheFirstOccurrence) {
    TTernaryTree tree = TreeOf({"itemcount", "COUNTER", "countcount", "Total"});
    // Only the first "count" in each value is re-cased: "countcount" becomes "Countcount" and
    // keeps its second "count". "COUNTER" becomes "CountER", and "Total" has none. The key order
    // stays the same.
    tree.SetSubwordCase("Count");
    EXPECT_EQ(Values(tree),
              (std::vector<std::string>{"Countcount", "CountER", "itemCount", "Total"}));
    EXPECT_EQ(tree.find("countcount"), "Countcount");
}

// The tree against an ordered map of the test's own through a long run of
// stores, replacements, deletions, re-casings and listings: keys that share
// long prefixes, bytes from 0x80 up, the empty key, values whose length
// differs from the one they replace, keys deleted and stored again, and
// names larger than the tree's slabs of 64 KB.
TEST(TernaryTree, AgreesWithAnOrderedMapThroughManyChanges) {
    // Lowers ASCII letters only, so bytes from 0x80 up stay as they are, as they do in the
    // generated keys.
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    // A fixed seed makes every run take the same steps.
    std::mt19937 random(47);
    // Returns a value in [0, bound); bound must not be zero.
    const auto below = [&random](std::size_t bound) { return std::size_t(random() % bound); };
    const std::vector<std::string> stems = {
        "", "a", "ab", "abc", "form", "formcreate", "\xe4\xf6", "\xff", std::string(300, 'q')};
    const std::string tail = "ab0\x80\xfe";
    const auto someKey = [&] {
        // One key in 300 is 40000 'z' bytes; the others are a stem. Either kind gets zero to three
        // bytes from `tail` appended, some of them 0x80 and 0xfe.
        std::string key = below(300) == 0 ? std::string(40000, 'z') : stems[below(stems.size())];
        for (std::size_t n = below(4); n > 0; --n)
            key += tail[below(tail.size())];
        return key;
    };
    // Flips letters to upper case at random, and one time in eight appends up to two 'X', so a
    // value may be longer than its key.
    const auto someSpelling = [&](const std::string& key) {
        std::string spelling = key;
        for (char& c : spelling)
            if (c >= 'a' && c <= 'z' && below(2)) c = static_cast<char>(c - 'a' + 'A');
        if (below(8) == 0) spelling.append(below(3), 'X');
        return spelling;
    };
    // std::map orders keys by std::string comparison, which reads bytes as unsigned, so high bytes
    // sort after ASCII in both listings.
    const auto agree = [](const TTernaryTree& tree, const std::map<std::string, std::string>& map,
                          const std::string& prefix) {
        std::vector<std::string> all, listed;
        for (const auto& [key, value] : map) {
            all.push_back(value);
            if (key.starts_with(prefix)) listed.push_back(value);
        }
        EXPECT_EQ(Values(tree), all);
        // An empty prefix would just repeat the full listing.
        if (!prefix.empty()) {
            EXPECT_EQ(WithPrefix(tree, prefix), listed) << prefix.substr(0, 20);
        }
    };

    TTernaryTree tree;
    std::map<std::string, std::string> map;
    // The run stops at the first failure rather than repeating it thousands of times.
    for (int step = 0; step < 10000 && !testing::Test::HasFailure(); ++step) {
        const std::string key = someKey();
        // Out of 100, one choice compares the full listings, one re-cases, 18 delete and 80 store.
        const std::size_t choice = below(100);
        if (choice == 0) {
            agree(tree, map, key);
        } else if (choice == 1) {
            // One to three bytes from a random position; the word is empty when that position is
            // the key's end.
            std::string word = key.substr(below(key.size() + 1), 1 + below(3));
            for (char& c : word)
                if (c >= 'a' && c <= 'z' && below(2)) c = static_cast<char>(c - 'a' + 'A');
            tree.SetSubwordCase(word);
            for (auto& [stored, value] : map) {
                const std::size_t at = stored.find(lower(word));
                // The model changes nothing for an empty word, nor where the match would run past
                // a shorter value.
                if (!word.empty() && at != std::string::npos && at + word.size() <= value.size())
                    value.replace(at, word.size(), word);
            }
        } else if (choice < 20) {
            tree.Delete(key);
            map.erase(key);
        } else {
            const std::string spelling = someSpelling(key);
            tree.insert(key, spelling);
            map[key] = spelling;
        }
        // Each step also looks up an independent random key, present or not.
        const std::string probe = someKey();
        const auto expected = map.find(probe);
        if (expected == map.end())
            EXPECT_FALSE(tree.find(probe)) << probe.substr(0, 20);
        else
            EXPECT_EQ(tree.find(probe), expected->second) << probe.substr(0, 20);
    }
    agree(tree, map, "a");
    // Makes sure the run kept enough keys for the comparisons to mean something.
    EXPECT_GT(map.size(), 100u) << "the run stored too few keys to show anything";
}

// The cases cover a later line replacing a spelling with the same key, saving in key order with
// CRLF, an empty line stored under the empty key, a last line without a line end, and LF input
// saved as CRLF.
TEST(IdentifierDictionaryFile, LoadAndSave) {
    const struct {
        const char* Name;
        std::string File;
        std::vector<std::string> Loaded;
        std::string Saved;
    } cases[] = {
        {"later line wins", "FOO\r\nFoo\r\n", {"Foo"}, "Foo\r\n"},
        {"key order",
         "Beta\r\nalpha\r\nALPHAbet\r\n",
         {"alpha", "ALPHAbet", "Beta"},
         "alpha\r\nALPHAbet\r\nBeta\r\n"},
        {"empty line is an entry", "b\r\n\r\na", {"", "a", "b"}, "\r\na\r\nb\r\n"},
        {"LF line ends", "x\ny\n", {"x", "y"}, "x\r\ny\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> loaded;
        EXPECT_EQ(RoundTrip(c.File, loaded), c.Saved) << c.Name;
        EXPECT_EQ(loaded, c.Loaded) << c.Name;
    }
    // A folder without the file leaves the shared tree empty for the tests that follow.
    LoadIdentifierDictionary(TTempFolder().Path());
}

// Loading with no file present still drops the keys already in the tree and points
// IdentifierDictionary at IdentifierTree.
TEST(IdentifierDictionaryFile, MissingFileGivesAnEmptyDictionaryAttached) {
    TTempFolder folder;
    IdentifierTree.insert("left", "Left");
    LoadIdentifierDictionary(folder.Path());
    EXPECT_EQ(IdentifierDictionary, &IdentifierTree);
    EXPECT_TRUE(Values(IdentifierTree).empty());
}

TEST(IdentifierDictionaryFile, SaveFailureIsReportedNotThrown) {
    TTempFolder folder;
    LoadIdentifierDictionary(folder.Path());
    IdentifierTree.insert("kept", "Kept");
    // The folder "missing/" does not exist, so the save returns a message rather than throwing and
    // creates no file.
    EXPECT_NE(SaveIdentifierDictionary(folder / "missing/"), "");
    EXPECT_FALSE(FileExists(folder / "missing/Symbols.txt"));
    IdentifierTree.Clear();
}

// With RenameIds set, "showmessage" takes the loaded spelling. "X", unknown on its first use, is
// stored as written, so the later "x" is respelled "X".
TEST(IdentifierDictionaryFile, WriterRespellsWithLoadedSpellings) {
    TTempFolder folder;
    WriteTextFile(folder / "Symbols.txt", "ShowMessage\r\n");
    LoadIdentifierDictionary(folder.Path());
    const TFormatRun run =
        FormatWithGrammar(folder, "begin showmessage(X); x := 1 end.",
                          [](TPasPPrint& engine) { engine.Options.RenameIds = true; });
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    EXPECT_NE(run.Output.find("ShowMessage(X)"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("X := 1"), std::string::npos) << run.Output;
    EXPECT_EQ(IdentifierTree.find("x"), "X");
    IdentifierTree.Clear();
}
