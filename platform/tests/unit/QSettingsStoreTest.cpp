#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <QFile>

#include "platform/QSettingsStore.h"
#include "platform/tests/support/PlatformTestSupport.h"

namespace {

struct IntegerValue {
    const char* name;
    std::int64_t value;
};
struct StringValue {
    const char* name;
    const char* value;
};

const IntegerValue kIntegers[] = {
    {"Language", 1},
    {"Zero", 0},
    {"Negative", -42},
    {"Smallest", std::numeric_limits<std::int64_t>::min()},
    {"Largest", std::numeric_limits<std::int64_t>::max()},
};
const StringValue kStrings[] = {
    {"Installed", "/opt/wickam/wickam"},
    {"Empty", ""},
    {"LooksLikeNumber", "42"},
    {"Marker", "@noproject"},
    {"Special", "a = \"b\"; c\\d\ne\tf [g]"},
    {"Umlauts",
     "Gr\xc3\xb6\xc3\x9f"
     "e"},
};

// The store's file, copied to a fresh name: reading the copy parses the file
// itself instead of the values this process still has cached.
QString copyOf(const QString& iniPath) {
    const QString copy = iniPath + ".copy.ini";
    EXPECT_TRUE(QFile::copy(iniPath, copy));
    return copy;
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(QSettingsStore, IntegersAndStringsComeBackFromTheFileWithTheirType) {
    TTempFolders folders;
    const QString ini = folders.root() + "/wickam.ini";
    {
        TQSettingsStore store(ini, {});
        for (const IntegerValue& v : kIntegers)
            store.WriteInteger(v.name, v.value);
        for (const StringValue& v : kStrings)
            store.WriteString(v.name, v.value);
    }
    const TQSettingsStore store(copyOf(ini), {});
    for (const IntegerValue& v : kIntegers) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(store.ReadInteger(v.name), v.value);
        // Read where a text is expected, a number is its digits.
        EXPECT_EQ(store.ReadString(v.name), std::to_string(v.value));
    }
    for (const StringValue& v : kStrings) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(store.ReadString(v.name), std::string(v.value));
        EXPECT_EQ(store.ReadInteger(v.name), std::nullopt);
    }
    EXPECT_EQ(store.ReadInteger("Missing"), std::nullopt);
    EXPECT_EQ(store.ReadString("Missing"), std::nullopt);
}

TEST(QSettingsStore, CorruptedValuesReadAsMissingAndSpoilNothingElse) {
    TTempFolders folders;
    const QString ini = folders.root() + "/wickam.ini";
    writeFile(ini,
              "[General]\n"
              "Language=German\n"
              "Width=12x\n"
              "Height=99999999999999999999\n"
              "Left=\n"
              "Top=120\n"
              "Caption=\"@ByteArray(Brindlewick)\"\n"
              "Bare=plain text\n");
    const TQSettingsStore store(ini, {});
    for (const char* name : {"Language", "Width", "Height", "Left", "Caption", "Bare"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store.ReadInteger(name), std::nullopt);
    }
    EXPECT_EQ(store.ReadInteger("Top"), 120);
    EXPECT_EQ(store.ReadString("Caption"), "Brindlewick");
    // A text written by hand, without Qt's "@ByteArray" form, is the same text.
    EXPECT_EQ(store.ReadString("Bare"), "plain text");
    EXPECT_EQ(store.ReadString("Language"), "German");
}

// QSettings reads a text with commas as a list and takes an unquoted ";" for
// the start of a comment; a user who writes either means the line.
TEST(QSettingsStore, AHandWrittenTextWithCommasOrSemicolonsIsReadAsItsLineHasIt) {
    struct TCase {
        const char* group;  // the store's group
        const char* name;
        const char* written;  // the text after "=" as the user typed it
    };
    const TCase cases[] = {
        {"", "Path", "/home/me/a,b/unit.pas"},
        {"", "List", "one, two,  three"},
        {"", "Trailing", "a,"},
        {"", "PredefSyms", "FPC;UNIX;LINUX"},
        {"", "Semicolon", "DEBUG;"},
        {"RunParms", "Both", "a, b; c"},
        {"RunParms", "Params", "-x, -y"},
        {"TFrmProfile/Placement", "Title", "Left, right"},
    };
    TTempFolders folders;
    const QString ini = folders.root() + "/wickam.ini";
    // Each group as a user writes it: the first level as a section, deeper
    // ones with backslashes; a blank around "=" is the user's habit.
    QByteArray text = "Other=x, y\n[General]\n";
    for (const TCase& c : cases)
        if (QByteArray(c.group).isEmpty()) text += QByteArray(c.name) + " = " + c.written + "\n";
    for (const TCase& c : cases) {
        const QByteArray group = c.group;
        if (group.isEmpty()) continue;
        const QList<QByteArray> levels = group.split('/');
        text += "[" + levels.front() + "]\n";
        for (const QByteArray& level : levels.mid(1))
            text += level + "\\";
        text += QByteArray(c.name) + "=" + c.written + "\n";
    }
    writeFile(ini, text);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TQSettingsStore store(ini, c.group);
        EXPECT_EQ(store.ReadString(c.name), std::string(c.written));
        EXPECT_EQ(store.ReadInteger(c.name), std::nullopt);
    }
    EXPECT_EQ(TQSettingsStore(ini, {}).ReadString("Other"), "x, y");
}

// Qt's own forms around a ";": the byte-array form and a quoted text.
TEST(QSettingsStore, AFramedOrQuotedTextWithSemicolonsIsItsText) {
    TTempFolders folders;
    const QString ini = folders.root() + "/wickam.conf";
    writeFile(ini, "[General]\nFramed=@ByteArray(FPC;UNIX)\nQuoted=\"x;y\"\n");
    const TQSettingsStore store(ini, {});
    EXPECT_EQ(store.ReadString("Framed"), "FPC;UNIX");
    EXPECT_EQ(store.ReadString("Quoted"), "x;y");
}

TEST(QSettingsStore, GroupsKeepTheirValuesApart) {
    TTempFolders folders;
    const QString ini = folders.root() + "/wickam.ini";
    {
        TQSettingsStore top(ini, {});
        TQSettingsStore runParms(ini, "RunParms");
        TQSettingsStore placement(ini, "TFrmProfile/Placement");
        top.WriteInteger("Count", 1);
        runParms.WriteInteger("Count", 2);
        placement.WriteString("Count", "three");
    }
    const QString copy = copyOf(ini);
    EXPECT_EQ(TQSettingsStore(copy, {}).ReadInteger("Count"), 1);
    EXPECT_EQ(TQSettingsStore(copy, "RunParms").ReadInteger("Count"), 2);
    EXPECT_EQ(TQSettingsStore(copy, "TFrmProfile/Placement").ReadString("Count"), "three");
    EXPECT_EQ(TQSettingsStore(copy, "TFrmProfile").ReadString("Count"), std::nullopt);
}

}  // namespace
