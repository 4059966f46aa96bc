/*
 * Checks how the help folder is chosen and how a topic name becomes the page that is opened. SetUp
 * swaps in a URL opener that records each URL and stores a fallback folder under the temporary
 * root in the settings. TearDown restores the default opener and clears the chosen folder, so each
 * test starts from InitHelpDir. Pages are empty HTML files, written only where a test needs them.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ui/kit/Help.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"

namespace {

void writeFile(const QString& path) {
    // mkpath creates parent folders such as program/help before the file is opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

class HelpPages : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        settings.WriteString("HelpFallbackDir",
                             QDir(root.path()).filePath("fallback").toStdString());
    }
    void TearDown() override {
        SetUrlOpener({});
        ClearHelpDir();
    }
    QString path(const char* relative) const { return QDir(root.path()).filePath(relative); }

    QTemporaryDir root;
    TMemorySettingsStore settings;
    std::vector<QUrl> opened;
};

TEST_F(HelpPages, HelpFolderBesideTheProgramIsUsed) {
    writeFile(path("program/help/index.htm"));
    writeFile(path("program/help/patterns.htm"));
    InitHelpDir(path("program"), settings);
    // The chosen folder ends in a slash, and the topic "patterns" becomes patterns.htm inside it.
    EXPECT_EQ(HelpDir(), path("program/help") + "/");
    ShowHelp(nullptr, "patterns");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path("program/help/patterns.htm")));
}

TEST_F(HelpPages, WithoutIndexBesideTheProgramEveryTopicComesFromTheFallback) {
    writeFile(path("program/help/patterns.htm"));
    writeFile(path("fallback/patterns.htm"));
    // There is no index.htm beside the program, so the whole fallback folder is taken, even though
    // patterns.htm exists beside the program.
    InitHelpDir(path("program"), settings);
    EXPECT_EQ(HelpDir(), path("fallback") + "/");
    ShowHelp(nullptr, "patterns");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path("fallback/patterns.htm")));
}

TEST_F(HelpPages, MissingPageSaysNoHelpInAnErrorBox) {
    TScriptedDialogs dialogs;
    // No page is written anywhere, so the topic is not found and one error box is shown instead of
    // a URL being opened.
    InitHelpDir(path("program"), settings);
    ShowHelp(nullptr, "callgraph");
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, TScriptedDialogs::TKind::Error);
    EXPECT_EQ(dialogs.shown()[0].caption, "Error");
    EXPECT_EQ(dialogs.shown()[0].text, "Help system not found. You may need to reinstall.");
}

TEST_F(HelpPages, UpdatePageCarriesTheVersionAndAddressesAreSettings) {
    settings.WriteString("UpdatePage", "https://example.org/check");
    // The update address is the stored setting with the program version appended as the query.
    EXPECT_EQ(WebPageAddress(TWebPage::Update, settings).toString(),
              "https://example.org/check?2.99.20");
    const TMemorySettingsStore defaults;
    // With empty settings the bug-report and version-history addresses are still valid and differ
    // from each other.
    EXPECT_TRUE(WebPageAddress(TWebPage::BugReport, defaults).isValid());
    EXPECT_NE(WebPageAddress(TWebPage::BugReport, defaults),
              WebPageAddress(TWebPage::VersionHistory, defaults));
}

}  // namespace
