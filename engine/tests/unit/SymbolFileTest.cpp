// The symbol file: its exact bytes, reading back, and files that are damaged
// or trees that do not fit the format.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/SafeFile.h"
#include "engine/symbols/SymbolBlock.h"
#include "engine/symbols/SymbolFile.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

using K = TSymbolBlockKind;

// Unit "U" with X: Integer in line 300 and a type "TA" (ancestors TObject and
// IFoo) holding Y (untyped) in line -1.
std::unique_ptr<TSymbolBlock> SampleTree() {
    auto root = TSymbolBlock::CreateRoot(K::Unit, "/src/u.pas", "U");
    root->AddIdentifier("X", "Integer", 300);
    TSymbolBlock& type = root->AddChild(K::Type, {}, "TA");
    type.AddAncestor("TObject");
    type.AddAncestor("IFoo");
    // An empty type text is written as "(untyped)" and line -1 as four 0xFF bytes, as SampleBytes
    // shows.
    type.AddIdentifier("Y", "", -1);
    return root;
}

// SampleTree in the file's layout, written down from the format.
std::string SampleBytes() {
    using namespace std::string_literals;
    // The "s" suffix keeps the embedded zero bytes in the string. Counts and lengths are two
    // bytes, low byte first, and lines take four bytes. For example, 300 is 0x012C, written as 2C
    // 01 00 00, and "TObject,IFoo" is 12 bytes long, written as 0C 00. Ancestors are joined with
    // commas into one string.
    return "\x00"s  // kind: unit
           "\x01\x00"s
           "U"          // name
           "\x00\x00"s  // ancestors: empty
           "\x01\x00"s  // one identifier
           "\x01\x00"s
           "X"
           "\x07\x00"s
           "Integer"            // name, type
           "\x2C\x01\x00\x00"s  // line 300
           "\x01\x00"s          // one child
           "\x02"s              //   kind: type
           "\x02\x00"s
           "TA"  //   name
           "\x0C\x00"s
           "TObject,IFoo"  //   ancestors
           "\x01\x00"s     //   one identifier
           "\x01\x00"s
           "Y"
           "\x09\x00"s
           "(untyped)"          //   name, type
           "\xFF\xFF\xFF\xFF"s  //   line -1
           "\x00\x00"s;         //   no children
}

// The stored fields of a tree, one block per line, for comparing trees.
std::string Describe(const TSymbolBlock& block, int depth = 0) {
    // Indents two spaces for each level and appends each identifier as " Name:TypeName@Line", for
    // example " X:Integer@300".
    std::string text(static_cast<std::size_t>(depth) * 2, ' ');
    text.append(KindName(block.Kind)).append(" ").append(block.Name).append(" (");
    text.append(block.Ancestors).append(")");
    for (std::size_t index = 0; index < block.Identifiers.Count(); ++index) {
        const TIdentifier& identifier = block.Identifiers[index];
        text.append(" ").append(identifier.Name).append(":").append(identifier.TypeName);
        text.append("@").append(std::to_string(identifier.Line));
    }
    text += "\n";
    for (const auto& child : block.Children)
        text += Describe(*child, depth + 1);
    return text;
}

// A root of kind Unknown with no names, which Describe prints as "unknown  ()". This is what stays
// when nothing can be read.
std::unique_ptr<TSymbolBlock> EmptyRoot() {
    return TSymbolBlock::CreateRoot(K::Unknown, {}, {});
}

}  // namespace

TEST(SymbolFile, IsWrittenInTheFileLayoutByteForByte) {
    TTempFolder folder;
    // Collects the messages the engine reports; a write that succeeds must report none.
    TScopedMessageSink messages;
    const std::string file = folder / "u.wks";
    ASSERT_TRUE(WriteSymbolFile(*SampleTree(), file));
    EXPECT_EQ(ReadWholeFile(file), SampleBytes());
    EXPECT_TRUE(messages.Messages.empty());
}

// A file that already holds the bytes is left as it is (the same file, not a
// copy); any other content, also of the same size, is replaced.
TEST(SymbolFile, IsReplacedOnlyWhenItsBytesDiffer) {
    const std::string bytes = SampleBytes();
    std::string sameSize = bytes;
    // Flipping the low bit of the last byte keeps the size but changes the content, so the size
    // alone cannot tell the two files apart.
    sameSize.back() ^= 1;
    const struct {
        const char* Name;
        std::string Before;
        bool Kept;
    } cases[] = {
        {"the same bytes", bytes, true},
        {"one byte differs", sameSize, false},
        {"cut short", bytes.substr(0, bytes.size() - 1), false},
        {"one byte more", bytes + "x", false},
        {"empty", "", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        TTempFolder folder;
        const std::string file = folder / "u.wks";
        WriteTextFile(file, test.Before);
        // The inode number is compared before and after the write. An equal inode means the file
        // was left in place; a new one means it was replaced.
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        ASSERT_TRUE(WriteSymbolFile(*SampleTree(), file));
        EXPECT_EQ(ReadWholeFile(file), bytes);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, test.Kept);
    }
}

TEST(SymbolFile, ReadsBackIntoTheSameTree) {
    TTempFolder folder;
    auto original = SampleTree();
    // A routine holding a with block adds two more levels and two more kinds to the round trip.
    TSymbolBlock& routine = original->AddChild(K::Proc, {}, "Run");
    routine.AddIdentifier("Count", "Word", 12);
    routine.AddChild(K::With, {}, "A:TA").AddIdentifier("Z", "Byte", 13);
    const std::string file = folder / "u.wks";
    ASSERT_TRUE(WriteSymbolFile(*original, file));
    auto read = EmptyRoot();
    ASSERT_TRUE(ReadSymbolFile(*read, file));
    EXPECT_EQ(Describe(*read), Describe(*original));
    // Encoding the tree that was read must give the file's bytes again, so reading keeps
    // everything the writer stores.
    std::string again;
    ASSERT_TRUE(EncodeSymbolTree(*read, again));
    EXPECT_EQ(again, ReadWholeFile(file));
}

TEST(SymbolFile, ReadingReplacesTheIdentifiersAndAppendsTheChildren) {
    TTempFolder folder;
    WriteTextFile(folder / "u.wks", SampleBytes());
    // The root starts as a proc "Old" with an identifier and a child of its own. Reading takes the
    // kind, name and ancestors from the file, replaces the identifiers, and appends the file's
    // child after "Kept". FileName is left alone.
    auto root = TSymbolBlock::CreateRoot(K::Proc, "/src/x.pas", "Old");
    root->AddIdentifier("Gone", "Byte", 1);
    root->AddChild(K::Proc, {}, "Kept");
    ASSERT_TRUE(ReadSymbolFile(*root, folder / "u.wks"));
    EXPECT_EQ(Describe(*root),
              "unit U () X:Integer@300\n  proc Kept ()\n  type TA (TObject,IFoo) Y:(untyped)@-1\n");
    EXPECT_EQ(root->FileName, "/src/x.pas") << "not stored in the file";
}

TEST(SymbolFile, ADamagedFileIsReportedAndReadOnlyUpToTheDamage) {
    using namespace std::string_literals;
    struct TDamage {
        const char* Name;
        std::string Bytes;
        std::string TreeRead;  // Describe() of what stays
    };
    const std::string sample = SampleBytes();
    // Traced through the layout: 12 bytes end inside X's type length, so only the root's kind and
    // name stay. 38 bytes end inside TA's ancestor text, so TA is added without ancestors. Setting
    // the count to 0xFFFF lets X read and then runs out of data. Kind 9 is not a known kind, so
    // the root stays Unknown. One trailing byte fails the read even though the whole tree is kept.
    const TDamage cases[] = {
        {"cut inside the first identifier", sample.substr(0, 12), "unit U ()\n"},
        {"cut inside the child", sample.substr(0, 38), "unit U () X:Integer@300\n  type TA ()\n"},
        {"a count beyond the data", sample.substr(0, 6) + "\xFF\xFF"s + sample.substr(8, 16),
         "unit U () X:Integer@300\n"},
        {"an unknown kind", "\x09\x00\x00"s, "unknown  ()\n"},
        {"bytes after the root", sample + "\x00"s, Describe(*SampleTree())},
        {"an empty file", "", "unknown  ()\n"},
    };
    for (const TDamage& damage : cases) {
        SCOPED_TRACE(damage.Name);
        TTempFolder folder;
        TScopedMessageSink messages;
        const std::string file = folder / "u.wks";
        WriteTextFile(file, damage.Bytes);
        auto root = EmptyRoot();
        EXPECT_FALSE(ReadSymbolFile(*root, file));
        // Each kind of damage gives exactly one message naming the file and makes the read return
        // false, while whatever was read before the damage stays in the tree.
        EXPECT_EQ(messages.Messages,
                  std::vector<std::string>{"Error reading symbol tree file " + file + "."});
        EXPECT_EQ(Describe(*root), damage.TreeRead);
    }
}

TEST(SymbolFile, EveryCutOfAFileIsReportedWithoutHarm) {
    const std::string sample = SampleBytes();
    // Every cut, from the empty file up to one byte short, must fail with exactly one message. The
    // full length is left out because it reads cleanly.
    for (std::size_t length = 0; length < sample.size(); ++length) {
        TTempFolder folder;
        TScopedMessageSink messages;
        WriteTextFile(folder / "u.wks", sample.substr(0, length));
        auto root = EmptyRoot();
        EXPECT_FALSE(ReadSymbolFile(*root, folder / "u.wks")) << length << " bytes";
        EXPECT_EQ(messages.Messages.size(), 1u) << length << " bytes";
    }
}

TEST(SymbolFile, ATreeBeyondTheSixteenBitCountsIsNotWritten) {
    struct TTooBig {
        const char* Name;
        std::function<void(TSymbolBlock&)> Grow;
    };
    // Each case pushes one 16-bit field just past its largest value: the identifier count, the
    // child count, or a type text of "=" plus 65535 x's, which is 65536 bytes.
    const TTooBig cases[] = {
        {"65536 identifiers",
         [](TSymbolBlock& root) {
             for (int index = 0; index <= 65535; ++index)
                 root.AddIdentifier("I", "Byte", index);
         }},
        {"65536 children",
         [](TSymbolBlock& root) {
             for (int index = 0; index <= 65535; ++index)
                 root.AddChild(K::Proc, {}, "P");
         }},
        {"a type text of 65536 bytes",
         [](TSymbolBlock& root) { root.AddIdentifier("C", "=" + std::string(65535, 'x'), 1); }},
    };
    for (const TTooBig& tooBig : cases) {
        SCOPED_TRACE(tooBig.Name);
        TTempFolder folder;
        TScopedMessageSink messages;
        const std::string file = folder / "u.wks";
        // The good file is written first, so the test can check that a refused write leaves it
        // whole.
        WriteTextFile(file, SampleBytes());
        auto root = SampleTree();
        tooBig.Grow(*root);
        EXPECT_FALSE(WriteSymbolFile(*root, file));
        EXPECT_EQ(messages.Messages,
                  std::vector<std::string>{"Error writing symbol tree file " + file + "."});
        EXPECT_EQ(ReadWholeFile(file), SampleBytes()) << "the old file stays whole";
    }
    auto fits = EmptyRoot();
    // One below the overflowing case: 65535 identifiers still encode.
    for (int index = 0; index < 65535; ++index)
        fits->AddIdentifier("I", "Byte", index);
    std::string bytes;
    EXPECT_TRUE(EncodeSymbolTree(*fits, bytes)) << "65535 is the largest count";
}

TEST(SymbolFile, FilesThatCannotBeOpenedAreReportedAndChangeNothing) {
    TTempFolder folder;
    TScopedMessageSink messages;
    const std::string missing = folder / "none.wks";
    auto root = SampleTree();
    // A missing file reports that it could not be opened and leaves the tree exactly as it was.
    EXPECT_FALSE(ReadSymbolFile(*root, missing));
    EXPECT_EQ(Describe(*root), Describe(*SampleTree()));
    // The folders on this path do not exist, so the file cannot be created.
    const std::string unwritable = folder / "no/such/folder/u.wks";
    EXPECT_FALSE(WriteSymbolFile(*root, unwritable));
    EXPECT_EQ(messages.Messages,
              (std::vector<std::string>{"File " + missing + " could not be opened to be read.",
                                        "File " + unwritable + " could not be written."}));
}
