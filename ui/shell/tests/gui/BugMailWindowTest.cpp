// The bug mail window on the offscreen platform: the sender proposal, the
// files ticked from the start, the screenshot (a JPEG of the grabbed size;
// none for a failed grab, and the window back either way), and a send
// without recipient that sends nothing and says so.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "ui/database/BugMailWindow.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"

TEST(BugMailSender, ProposalFromEnvironmentThenGitConfig) {
    const std::string config =
        "[core]\n\temail = not@this.one\n[user]\n\tname = Ann\n"
        "\temail = ann@example.org\n";
    EXPECT_EQ(ProposeSender("me@example.com", config), "me@example.com");
    EXPECT_EQ(ProposeSender("", config), "ann@example.org");
    EXPECT_EQ(ProposeSender(nullptr, "[core]\n\temail = x@y.z\n"), "<unknown>");
    EXPECT_EQ(ProposeSender(nullptr, ""), "<unknown>");
}

TEST(BugMailWindow, ScreenshotsAndASendWithoutRecipient) {
    TScriptedDialogs scripted;
    QImage grabbed;
    TBugMailHost host;
    host.OpenFiles = [] { return std::vector<std::string>{"/src/Main.pas", "/src/Unit2.pas"}; };
    host.StatusLines = [] { return std::vector<std::string>{"Version\tVersion 2.99.20"}; };
    host.GrabScreen = [&grabbed] { return grabbed; };
    host.SenderProposal = "<unknown>";
    TFrmBugMail window(nullptr, host);
    window.show();
    EXPECT_EQ(window.TickedFiles(), (std::vector<std::string>{"/src/Main.pas", "/src/Unit2.pas"}));
    EXPECT_EQ(window.EEmail->text(), "<unknown>");

    window.BtnShotClick();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.CBLFiles->count(), 2);
    EXPECT_TRUE(window.StatusText().contains("could not be grabbed"));

    grabbed = QImage(640, 480, QImage::Format_RGB32);
    grabbed.fill(Qt::darkCyan);
    window.BtnShotClick();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.CBLFiles->count(), 3);
    const QString jpeg = window.CBLFiles->item(2)->text();
    EXPECT_TRUE(jpeg.endsWith(".jpg"));
    EXPECT_EQ(window.CBLFiles->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(QImage(jpeg, "JPG").size(), QSize(640, 480));
    SaveShot(window, "bug-mail");

    window.BtnSendClick();
    EXPECT_TRUE(window.StatusText().startsWith("No recipient for bug reports is set"));
    EXPECT_EQ(window.CBLFiles->count(), 3);
}
