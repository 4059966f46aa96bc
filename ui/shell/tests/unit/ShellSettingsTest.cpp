/*
 * Checks that TShellSettings reads and writes through two TQSettingsStore views of one INI file.
 * One view holds the top-level keys and the other the "AllRules" group. Loading also sets the
 * engine globals LibPath, CompilerSyms, PredefSyms and the compiler option letters. Each test gets
 * a fresh temporary folder. The fixture snapshots those globals on construction and puts them back
 * in its destructor, so a test may change them freely. Stores that write keys by hand are opened
 * in inner scopes, so they are destroyed before the next load reads the same file.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/EngineOptions.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/PascalScanner.h"
#include "platform/QSettingsStore.h"
#include "shell/core/ExcludedUnits.h"
#include "shell/core/ShellSettings.h"

namespace {

// The engine globals that the shell's settings carry.
struct TEngineGlobals {
    // Each member copies its global when the object is built, so a default-constructed
    // TEngineGlobals is a snapshot of the current engine state, and == compares all four values at
    // once.
    std::string LibPath_ = LibPath;
    std::string CompilerSyms_ = CompilerSyms;
    std::string PredefSyms_ = PredefSyms;
    std::string Switches = GetOnOptionLetters();

    bool operator==(const TEngineGlobals&) const = default;
};

// A settings file of its own, and the globals restored afterwards.
class ShellSettingsTest : public ::testing::Test {
  protected:
    // Undoes whatever load() and the test bodies did to the engine globals, using the snapshot
    // taken when the fixture was built; the option letters can only be put back through
    // SetCompilerOptionFlags.
    ~ShellSettingsTest() override {
        LibPath = saved_.LibPath_;
        CompilerSyms = saved_.CompilerSyms_;
        PredefSyms = saved_.PredefSyms_;
        SetCompilerOptionFlags(saved_.Switches);
    }

    // Every helper opens its stores on this one path, so shell keys, engine keys and rules all
    // share a single file.
    QString ini() const { return folder_.filePath("wickam.ini"); }

    TShellSettings load() {
        TShellSettings settings;
        // The second store is scoped to the "AllRules" group, which holds the rule list; the first
        // sees the top-level keys, which QSettings keeps under [General] in an INI file.
        settings.Load(TQSettingsStore(ini(), {}), TQSettingsStore(ini(), "AllRules"));
        return settings;
    }

    void save(const TShellSettings& settings) {
        TQSettingsStore key(ini(), {});
        TQSettingsStore rules(ini(), "AllRules");
        settings.Save(key, rules);
    }

    // Appends raw text, so tests can place lines that QSettings would not write itself; the
    // ASSERT_TRUE inside this void helper returns only from the helper, not from the calling test.
    void appendToIni(const QByteArray& lines) {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(lines);
    }

  private:
    // QTemporaryDir removes the folder and the INI inside it when the fixture is destroyed.
    QTemporaryDir folder_;
    // Built before the test body runs, so it holds the globals as they were before any test
    // changed them.
    TEngineGlobals saved_;
};

// The values set here are compared after a round trip, so any field that Save or Load drops or
// swaps makes EveryShellAndEngineValueComesBack fail.
TShellSettings changedEverywhere() {
    TShellSettings settings;
    settings.CompilerPath = "/usr/bin/fpc";
    settings.ReloadFile = 1;
    settings.Anomalies = TAnomalies("1010001");
    settings.UserNameShort = "ada";
    settings.UserNameLong = "Ada Lovelace";
    settings.TakeProjects = true;
    settings.ZipDFM = false;
    settings.IgnoreVCLSource = false;
    settings.ShowComp = true;
    settings.ScanImpl = false;
    settings.ProfilerRes = 3;
    settings.ExcludeUnits = " sysutils classes ";
    settings.Language = 1;
    // The history must come back in order and with the "-" entry intact.
    settings.History = {"0 /p/a.dpr", "-", "5 /p/b.pas"};
    settings.CgiSelfUpdate = true;
    settings.AllRules = {"BeginPaint (@1); EndPaint (@1)", "rule two", "rule three"};
    // EnabledRules holds only one of the three rules, so the round trip must keep the two lists
    // apart.
    settings.EnabledRules = {"rule two"};
    return settings;
}

TEST_F(ShellSettingsTest, AFirstStartHasTheDefaults) {
    // Stale globals set before loading an empty file show that Load overwrites them rather than
    // leaving them as they were.
    LibPath = "stale";
    SetCompilerOptionFlags("R");
    const TShellSettings settings = load();
    EXPECT_EQ(settings, TShellSettings());
    // With no stored rules, the built-in list of eight is used and all of it is enabled.
    EXPECT_EQ(settings.AllRules.size(), 8u);
    EXPECT_EQ(settings.EnabledRules, settings.AllRules);
    EXPECT_TRUE(settings.Anomalies.none());
    EXPECT_EQ(settings.ExcludeUnits, DefaultExcludedUnits());
    // An empty file leaves LibPath, CompilerSyms and the option letters empty, and PredefSyms at
    // its built-in list.
    EXPECT_EQ(TEngineGlobals(), (TEngineGlobals{"", "", "DELPHI32;WIN32;DFS_WIN32;VER100", ""}));
}

TEST_F(ShellSettingsTest, EveryShellAndEngineValueComesBack) {
    const TShellSettings written = changedEverywhere();
    LibPath = "/usr/lib/fpc/units";
    CompilerSyms = "DEBUG;TRACE";
    PredefSyms = "FPC;";
    SetCompilerOptionFlags("RQh");
    const TEngineGlobals globals;
    TEngineOptions options;
    options.IndentSize = 5;
    options.Pascal_word_style = rw_lower;
    options.CopyrightText = "(c) us";
    options.ArrangeDecls = false;
    save(written);
    {
        // Engine options go into the same top-level keys as the shell settings, so this test also
        // shows that loading one set doesn't disturb the other.
        TQSettingsStore engineKey(ini(), {});
        options.Save(engineKey);
    }

    // Clearing globals after saving means the values seen after load() can only come from the
    // file.
    SetCompilerOptionFlags("");
    LibPath.clear();
    EXPECT_EQ(load(), written);
    EXPECT_EQ(TEngineGlobals(), globals);
    TEngineOptions readBack;
    readBack.Load(TQSettingsStore(ini(), {}));
    EXPECT_EQ(readBack, options);
}

TEST_F(ShellSettingsTest, AValueOfTheWrongTypeIsIgnoredAndLaterValuesStillCount) {
    TShellSettings written = changedEverywhere();
    save(written);
    {
        TQSettingsStore key(ini(), {});
        // Text is stored where a number or flag is expected, and a number where a path is
        // expected.
        key.WriteString("ProfilerRes", "fast");
        key.WriteString("ZipDFM", "no");
        key.WriteInteger("DCC32", 12);
        key.WriteInteger("Language", 7);
    }
    // A rejected value falls back to the default, not to the value saved before. For example,
    // ProfilerRes was saved as 3 and loads as 0, and ZipDFM was saved false and loads true.
    // Language 7 loads as 0.
    TShellSettings expected = written;
    expected.ProfilerRes = 0;
    expected.ZipDFM = true;
    expected.CompilerPath = TShellSettings().CompilerPath;
    expected.Language = 0;
    EXPECT_EQ(load(), expected);
}

// The symbols a user types into the settings file are separated by ";", which
// QSettings alone would take for the start of a comment.
TEST_F(ShellSettingsTest, SymbolListsWrittenByHandAreReadWhole) {
    // These lines sit under [General], so they are top-level keys; the second has blanks around
    // "=", and these must not end up in the value.
    appendToIni("[General]\nPredefSyms=FPC;UNIX;LINUX\nCompilerSyms = DEBUG;TRACE\n");
    load();
    EXPECT_EQ(PredefSyms, "FPC;UNIX;LINUX");
    EXPECT_EQ(CompilerSyms, "DEBUG;TRACE");
}

TEST_F(ShellSettingsTest, UserNamesAreCutAndAnEmptyCompilerPathIsNotTaken) {
    {
        TQSettingsStore key(ini(), {});
        // Long names are cut: short names to 8 characters and long names to 32, so "abcdefghijk"
        // becomes "abcdefgh".
        key.WriteString("UserNameShort", "abcdefghijk");
        key.WriteString("UserNameLong", std::string(40, 'x'));
        // An empty DCC32 keeps the default compiler path, whereas an empty CompilerSyms is taken
        // as stored.
        key.WriteString("DCC32", "");
        key.WriteString("CompilerSyms", "");
    }
    // Set beforehand, so the check below can tell an empty stored value apart from one that was
    // skipped.
    CompilerSyms = "OLD";
    const TShellSettings settings = load();
    EXPECT_EQ(settings.UserNameShort, "abcdefgh");
    EXPECT_EQ(settings.UserNameLong, std::string(32, 'x'));
    EXPECT_EQ(settings.CompilerPath, TShellSettings().CompilerPath);
    EXPECT_EQ(CompilerSyms, "") << "an empty stored text clears the symbols";
}

// A server started without a login environment (by the IDE plug-in, by a
// service) still names its user in the comment blocks it writes.
TEST_F(ShellSettingsTest, TheUserNamesDefaultToTheAccountWithoutUserVariables) {
    QProcess id;
    // "id -un" gives the name of the account the process runs under, independent of the
    // environment.
    id.start("id", {"-un"});
    ASSERT_TRUE(id.waitForFinished());
    const std::string account =
        QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed().toStdString();
    ASSERT_FALSE(account.empty());
    // A null QByteArray means the variable was not set; in that case it is left unset when the
    // others are put back after the load.
    const std::map<const char*, QByteArray> saved{{"USER", qgetenv("USER")},
                                                  {"LOGNAME", qgetenv("LOGNAME")}};
    for (const auto& [name, value] : saved)
        qunsetenv(name);
    const TShellSettings settings = load();
    for (const auto& [name, value] : saved)
        if (!value.isNull()) qputenv(name, value);
    // The account name goes through the same 32- and 8-character cuts as a stored name.
    EXPECT_EQ(settings.UserNameLong, account.substr(0, 32));
    EXPECT_EQ(settings.UserNameShort, account.substr(0, 8));
}

TEST_F(ShellSettingsTest, TheDetectedCompilerIsTheDefaultThatStoredValuesOverride) {
    const TFpcInstallation found{"/opt/fpc/bin/fpc", "3.2.2", "x86_64", "linux", "", "/opt/units"};
    TShellSettings settings;
    // The detected installation passed to Load supplies CompilerPath and LibPath where the file
    // stores neither.
    settings.Load(TQSettingsStore(ini(), {}), TQSettingsStore(ini(), "AllRules"), found);
    EXPECT_EQ(settings.CompilerPath, "/opt/fpc/bin/fpc");
    EXPECT_EQ(LibPath, "/opt/units");
    {
        TQSettingsStore key(ini(), {});
        key.WriteString("DCC32", "/mine/fpc");
        key.WriteString("LibPath", "/mine/units");
    }
    // A second load on the same object: the stored DCC32 and LibPath now take precedence over the
    // detected values.
    settings.Load(TQSettingsStore(ini(), {}), TQSettingsStore(ini(), "AllRules"), found);
    EXPECT_EQ(settings.CompilerPath, "/mine/fpc");
    EXPECT_EQ(LibPath, "/mine/units");
}

TEST_F(ShellSettingsTest, AStoredLibraryPathHoldsEachFolderOnce) {
    {
        TQSettingsStore key(ini(), {});
        // A trailing slash counts as the same folder, so "/mine/units/" and the second
        // "/opt/units" are dropped and the first-seen order is kept.
        key.WriteString("LibPath", "/mine/units;/opt/units;/mine/units/;/opt/units");
    }
    TShellSettings settings;
    settings.Load(TQSettingsStore(ini(), {}), TQSettingsStore(ini(), "AllRules"), std::nullopt);
    EXPECT_EQ(LibPath, "/mine/units;/opt/units");
}

TEST_F(ShellSettingsTest, StoredRulesReplaceTheBuiltInOnes) {
    appendToIni(
        "[AllRules]\nn=3\n1=@ByteArray(first)\nEnable1=1\n3=@ByteArray(third)\nEnable3=0\n");
    const TShellSettings settings = load();
    EXPECT_EQ(settings.AllRules, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(settings.EnabledRules, std::vector<std::string>{"first"});
}

}  // namespace
