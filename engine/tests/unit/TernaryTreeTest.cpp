#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Utilities.h"
#include "engine/analyses/IdentifierDictionary.h"
#include "engine/analyses/TernaryTree.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

TTernaryTree TreeOf(const std::vector<std::string>& spellings) {
    TTernaryTree tree;
    for (const std::string& spelling : spellings)
        tree.insert(LowerCase(spelling), spelling);
    return tree;
}

std::vector<std::string> Values(const TTernaryTree& tree) {
    std::vector<std::string> values;
    tree.DumpValues(values);
    return values;
}

std::vector<std::string> WithPrefix(const TTernaryTree& tree, const std::string& prefix) {
    std::vector<std::string> values;
    tree.ListWithPrefix(prefix, values);
    return values;
}

// Loads `fileText` as "Symbols.txt", saves it again and returns the saved text.
std::string RoundTrip(const std::string& fileText, std::vector<std::string>& loaded) {
    TTempFolder folder;
    WriteTextFile(folder / "Symbols.txt", fileText);
    LoadIdentifierDictionary(folder.Path());
    loaded = Values(IdentifierTree);
    EXPECT_EQ(SaveIdentifierDictionary(folder.Path()), "");
    return ReadTextFile(folder / "Symbols.txt");
}

}  // namespace

TEST(TernaryTree, ListsInKeyOrderWithAKeyBeforeItsExtensions) {
    const TTernaryTree tree = TreeOf({"Beta", "alpha", "ALPHAbet", "al", "b"});
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"al", "alpha", "ALPHAbet", "b", "Beta"}));
}

TEST(TernaryTree, FindsInsertedKeysOnly) {
    TTernaryTree tree = TreeOf({"ItemCount", "Item"});
    ASSERT_NE(tree.find("itemcount"), nullptr);
    EXPECT_EQ(*tree.find("itemcount"), "ItemCount");
    EXPECT_EQ(tree.find("itemc"), nullptr);
    EXPECT_EQ(tree.find("items"), nullptr);
    tree.insert("item", "ITEM");
    EXPECT_EQ(*tree.find("item"), "ITEM");
    EXPECT_EQ(&tree.Insert("item"), tree.Search("item"));
}

TEST(TernaryTree, FindsKeysOfEveryLengthAmongManyAlike) {
    // Keys of 1 to 24 bytes that differ in one byte only, each position in
    // turn, and more of them than the index first holds.
    std::vector<std::string> keys;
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
    for (const std::string& key : keys) {
        const std::string* found = tree.find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, UpperCase(key));
    }
    for (const char* missing : {"", "g", "xg", "xxxxxxxg", "xxxxxxxxg", "xgxxxxxxxxxxxxxxx"})
        EXPECT_EQ(tree.find(missing), nullptr) << missing;
    EXPECT_EQ(Values(tree).size(), std::set<std::string>(keys.begin(), keys.end()).size());
}

TEST(TernaryTree, KeysStoredBetweenListingsKeepTheirNodes) {
    TTernaryTree tree = TreeOf({"b"});
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"b"}));
    TTernaryTree::TNode& added = tree.Insert("a");
    added.Value = "A";
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(tree.Search("a"), &added);
    // Enough keys to grow the index several times over.
    std::vector<std::string> expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string key = std::string("k").append(std::to_string(i));
        tree.insert(key, key);
        expected.push_back(key);
    }
    std::sort(expected.begin(), expected.end());
    expected.insert(expected.begin(), {"A", "b"});
    EXPECT_EQ(Values(tree), expected);
    EXPECT_EQ(tree.Search("a"), &added);
    ASSERT_NE(tree.find("k4999"), nullptr);
    EXPECT_EQ(*tree.find("k4999"), "k4999");
    tree.Delete("k4999");
    EXPECT_EQ(tree.find("k4999"), nullptr);
    EXPECT_EQ(*tree.find("k499"), "k499");
}

TEST(TernaryTree, DeleteKeepsLongerKeysAndIgnoresMissingOnes) {
    TTernaryTree tree = TreeOf({"a", "ab", "b"});
    ASSERT_NE(tree.find("a"), nullptr) << "a key found just before it is deleted";
    tree.Delete("a");
    tree.Delete("abc");
    tree.Delete("x");
    EXPECT_EQ(tree.find("a"), nullptr);
    EXPECT_EQ(Values(tree), (std::vector<std::string>{"ab", "b"}));
    EXPECT_EQ(WithPrefix(tree, "a"), (std::vector<std::string>{"ab"}));
    tree.Delete("ab");
    tree.Delete("b");
    EXPECT_TRUE(Values(tree).empty());
}

TEST(TernaryTree, ClearForgetsKeysFoundBefore) {
    TTernaryTree tree = TreeOf({"Item"});
    ASSERT_NE(tree.find("item"), nullptr);
    tree.Clear();
    EXPECT_EQ(tree.find("item"), nullptr);
    tree.insert("item", "ITEM");
    EXPECT_EQ(*tree.find("item"), "ITEM");
}

TEST(TernaryTree, ListWithPrefix) {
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
    tree.SetSubwordCase("Count");
    EXPECT_EQ(Values(tree),
              (std::vector<std::string>{"Countcount", "CountER", "itemCount", "Total"}));
    EXPECT_NE(tree.find("countcount"), nullptr);
}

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
    LoadIdentifierDictionary(TTempFolder().Path());
}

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
    EXPECT_NE(SaveIdentifierDictionary(folder / "missing/"), "");
    EXPECT_FALSE(FileExists(folder / "missing/Symbols.txt"));
    IdentifierTree.Clear();
}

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
    EXPECT_EQ(*IdentifierTree.find("x"), "X");
    IdentifierTree.Clear();
}
