// The bug mail as a user meets it on a real X server: the main window's
// Help > Bug Report opens the window modally with the mail settings written
// by hand (plain values) in the settings file; notes are typed, a file is
// attached, "&Screen" is clicked with the X server's own mouse (xdotool),
// the report is sent and the window closed. The loopback SMTP server
// receives exactly one message with a Date and a Message-ID, the notes and
// one ZIP of bare entry names; afterwards a real mouse click on the main
// window's menu bar opens its menu.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "database/mail/tests/support/SmtpTestServer.h"
#include "ui/database/BugMailWindow.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ProjectDatabase.h"

namespace {

// A left click of the X server's pointer at `point` (global coordinates).
void RealClick(QPoint point) {
    const int status =
        QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(point.x()),
                                      QString::number(point.y()), "click", "1"});
    ASSERT_EQ(status, 0) << "xdotool (tools/setup installs it)";
}

QPoint CentreOf(const QWidget& widget) {
    return widget.mapToGlobal(widget.rect().center());
}

TEST(BugMailMainWindow, ScreenKeepsTheReportWhichIsSentOnceAndTheMainWindowTakesClicks) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "CTest runs this under xvfb-run";
    TSmtpServer server;
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (tools/setup installs it)";
    QTemporaryDir folder;
    const QString settingsFile = QSettings("quorvan", "wickam").fileName();
    QDir().mkpath(QFileInfo(settingsFile).path());
    {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QString("[General]\nSmtpHost=127.0.0.1\nSmtpPort=%1\n"
                           "BugRecipient=bugs@example.com\nBugSender=ann@example.org\n")
                       .arg(server.port())
                       .toUtf8());
    }
    const QString trace = folder.filePath("trace.txt");
    {
        QFile file(trace);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("TFrmDBProjects.MyFind\n");
    }
    TScriptedDialogs scripted;
    scripted.answerFile(trace);
    TFrmMainWickamNormal main;
    TProjectDatabase database{folder.path() + "/data", false};
    database.Attach(main);
    main.QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 30000));

    const QString notes = "Ctrl+F finds nothing in the Creator column";
    QString proposedSender, notesAfterShot, statusAfterSend;
    bool visibleAfterShot = false, sendEnabledAfterSend = true;
    QStringList filesAfterShot;
    QTimer::singleShot(0, [&] {
        auto* mail = qobject_cast<TFrmBugMail*>(QApplication::activeModalWidget());
        ASSERT_NE(mail, nullptr) << "the bug mail is the modal window";
        auto closeMail = qScopeGuard([mail] { mail->reject(); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mail, 30000));
        proposedSender = mail->EEmail->text();
        mail->Notes->selectAll();
        QTest::keyClicks(mail->Notes, notes);
        mail->BtnAtt->click();
        RealClick(CentreOf(*mail->BtnShot));
        EXPECT_TRUE(QTest::qWaitFor([mail] { return mail->TickedFiles().size() == 2; }, 60000))
            << "the shot was added";
        QTest::qWait(200);  // whatever the click set off has happened
        visibleAfterShot = mail->isVisible() && QApplication::activeModalWidget() == mail;
        notesAfterShot = mail->Notes->toPlainText();
        for (const std::string& file : mail->TickedFiles())
            filesAfterShot << QFileInfo(QString::fromStdString(file)).fileName();
        mail->BtnSend->click();
        statusAfterSend = mail->StatusText();
        sendEnabledAfterSend = mail->BtnSend->isEnabled();
        mail->BtnSend->click();  // a second click sends nothing more
    });
    main.Menu.item("BugReport1")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window has closed";

    EXPECT_EQ(proposedSender, "ann@example.org") << "the sender of the settings";
    EXPECT_TRUE(visibleAfterShot) << "the window stays open and modal after the shot";
    EXPECT_EQ(notesAfterShot, notes);
    ASSERT_EQ(filesAfterShot.size(), 2) << filesAfterShot.join(", ").toStdString();
    EXPECT_EQ(filesAfterShot[0], "trace.txt");
    EXPECT_TRUE(filesAfterShot[1].endsWith(".jpg"));
    EXPECT_EQ(statusAfterSend, "Bug report successfully sent.");
    EXPECT_FALSE(sendEnabledAfterSend);

    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u) << "one click, one report";
    const QJsonObject& message = messages[0];
    EXPECT_FALSE(message["date"].toString().isEmpty()) << "a valid Date header";
    EXPECT_TRUE(message["message_id"].toString().startsWith('<'));
    EXPECT_EQ(message["mail_from"].toString(), "ann@example.org");
    EXPECT_TRUE(message["text"].toString().startsWith("NOTES\n" + notes + "\n"))
        << message["text"].toString().toStdString();
    const QJsonArray attachments = message["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject entries = attachments[0].toObject()["entries"].toObject();
    QStringList names = entries.keys();
    names.sort();
    EXPECT_EQ(names, QStringList({filesAfterShot[1], "trace.txt"}));
    EXPECT_EQ(entries["trace.txt"].toString(), "TFrmDBProjects.MyFind\n");
    const QJsonObject images = attachments[0].toObject()["images"].toObject();
    ASSERT_EQ(images.size(), 1);
    const QJsonArray size = images.begin().value().toArray();
    const QSize screen = main.screen()->size();
    EXPECT_EQ(QSize(size[0].toInt(), size[1].toInt()), screen) << "the whole screen";

    // The main window still answers the mouse: its Help menu opens.
    QMenu* help = nullptr;
    for (QMenu* menu : main.Menu.TopLevel)
        if (menu->objectName() == "Help1") help = menu;
    ASSERT_NE(help, nullptr);
    const QRect title = main.menuBar()->actionGeometry(help->menuAction());
    RealClick(main.menuBar()->mapToGlobal(title.center()));
    EXPECT_TRUE(QTest::qWaitFor([help] { return help->isVisible(); }, 30000))
        << "a real click on the menu bar opens the menu";
    help->close();
    database.Detach();
}

}  // namespace
