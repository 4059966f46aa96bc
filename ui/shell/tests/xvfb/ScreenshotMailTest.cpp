// The bug mail's screenshot on a real X server: CTest starts this program
// under xvfb-run with a screen of WK_XVFB_SCREEN ("<width>x<height>"). The
// window grabs the whole desktop with the program's own grab, the report
// goes to a real SMTP server on loopback, and the JPEG inside the delivered
// ZIP, measured by the server from its frame header, has the screen's size.

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QtTest/QTest>

#include "database/mail/tests/support/SmtpTestServer.h"
#include "ui/database/BugMailWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"

namespace {

TEST(ScreenshotMail, TheMailedJpegHasTheScreensSize) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
    const std::string screen = qEnvironmentVariable("WK_XVFB_SCREEN").toStdString();
    ASSERT_FALSE(screen.empty()) << "WK_XVFB_SCREEN names the screen xvfb-run made";
    TSmtpServer server;
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (tools/setup installs it)";
    TScriptedDialogs scripted;
    TBugMailHost host;
    host.GrabScreen = GrabDesktop;
    host.Server.Host = "127.0.0.1";
    host.Server.Port = server.port();
    host.Recipient = "bugs@example.com";
    TFrmBugMail window(nullptr, host);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));

    window.BtnShotClick();
    EXPECT_TRUE(window.isVisible()) << "the window is back after the shot";
    ASSERT_EQ(window.TickedFiles().size(), 1u) << window.StatusText().toStdString();
    window.BtnSendClick();
    EXPECT_EQ(window.StatusText(), "Bug report successfully sent.");

    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    const QJsonArray attachments = messages[0]["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject images = attachments[0].toObject()["images"].toObject();
    ASSERT_EQ(images.size(), 1) << "one JPEG in the ZIP";
    const QJsonArray size = images.begin().value().toArray();
    EXPECT_EQ(QString("%1x%2").arg(size[0].toInt()).arg(size[1].toInt()).toStdString(), screen);
}

}  // namespace
