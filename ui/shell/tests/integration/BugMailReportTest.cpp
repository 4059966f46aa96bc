// The bug mail as the program fills it, sent to a real SMTP server on
// loopback and parsed back: the source viewer's open tabs and the engine's
// file are the ticked attachments, and the status holds the call graph's
// counters and the project manager's summary of a copied small project.
// An exception in CGI mode mails the report at once without showing the
// window (the sender proposed, none for "<unknown>", a refused recipient an
// error in the monitor's log); outside CGI mode it opens the window.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>

#include "database/mail/tests/support/SmtpTestServer.h"
#include "engine/Utilities.h"
#include "platform/QSettingsStore.h"
#include "ui/kit/tests/support/EventException.h"
#include "ui/kit/tests/support/FreshSettings.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/runs/ProjectWindow.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/MonitorWindow.h"
#include "ui/shell/ProjectDatabase.h"
#include "ui/shell/tests/support/FakePorts.h"
#include "ui/shell/tests/support/ProfProjectFixture.h"

namespace {

class BugMailReportTest : public ::testing::Test {
  protected:
    BugMailReportTest() {
        for (const char* name : kProfProjectFiles)
            QFile::copy(ProfProjectFile(name), path(name));
        main.AttachProjectManager(window);
        main.SetSourceViewer(&viewer);
        database.Attach(main);
    }
    ~BugMailReportTest() override {
        database.Detach();
        main.SetSourceViewer(nullptr);
    }
    void SetUp() override {
        if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
        ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (tools/setup installs it)";
        TQSettingsStore settings;
        settings.WriteString("SmtpHost", "127.0.0.1");
        settings.WriteInteger("SmtpPort", server.port());
        settings.WriteString("BugRecipient", "bugs@example.com");
    }
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    // Sends the report as the window is filled, without changing it.
    QJsonObject send() {
        TFrmBugMail window(nullptr, database.BugMailHost());
        window.EEmail->setText("ann@example.org");
        window.BtnSendClick();
        const auto messages = server.messages();
        EXPECT_EQ(messages.size(), 1u) << window.StatusText().toStdString();
        return messages.empty() ? QJsonObject() : messages.back();
    }

    // Counts the bug mail windows shown while it lives.
    struct TShownMailWindows : QObject {
        TShownMailWindows() { qApp->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && watched->objectName() == "TFrmBugMail") ++Shown;
            return false;
        }
        int Shown = 0;
    };

    TFreshSettings settings;
    TSmtpServer server;
    QTemporaryDir folder;
    TScriptedDialogs scripted;
    TFakeSourceViewer viewer;
    TFrmMainWickamNormal main;
    TFrmProject* window = new TFrmProject(&main, main.PasPPrint1, {});
    TProjectDatabase database{folder.path() + "/data", false};
};

TEST_F(BugMailReportTest, TheOpenTabsAndTheStatusOfTheProgramArrive) {
    scripted.answerQuestion(false);  // the project stays out of the project database
    window->OpenProject(path("ProfProject.dpr").toStdString(), {"Work.pas", "Workers.pas"}, false);
    window->SelectAll1Click();
    window->CallGraph1Click();
    viewer.Tabs = {path("Work.pas"), path("Workers.pas")};
    main.PasPPrint1.SetFileName(path("ProfProject.dpr").toStdString());

    const QJsonObject mail = send();
    const QString text = mail["text"].toString();
    const QString project = path("ProfProject.dpr");
    EXPECT_TRUE(text.contains("Project\t" + project + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("DPR\t" + project + "\n")) << text.toStdString();
    // Each unit's row, under the name of the file the project manager holds
    // for it (the call graph's copy in the results folder, which it follows).
    for (const char* unit : {"Work", "Workers"})
        EXPECT_TRUE(
            text.contains(QRegularExpression(QString(R"(\n  [^\t\n]*\b%1\.pas\t)").arg(unit))))
            << text.toStdString();
    EXPECT_TRUE(text.contains("CallGraph\tis assigned\n")) << "its window shows the graph";
    const QRegularExpression entries("\\n  AllEntries\\t(\\d+)\\n");
    const QRegularExpressionMatch counted = entries.match(text);
    ASSERT_TRUE(counted.hasMatch()) << text.toStdString();
    EXPECT_GT(counted.captured(1).toInt(), 0) << "the units call routines of their own";

    // One ZIP with the two open tabs and the engine's file, each whole as it
    // stands now (the project file names the units' copies it follows).
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject zipped = attachments.at(0).toObject()["entries"].toObject();
    for (const char* name : {"Work.pas", "Workers.pas", "ProfProject.dpr"}) {
        QFile original(path(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(zipped[name].toString(), QString::fromUtf8(original.readAll())) << name;
    }
    EXPECT_EQ(zipped.size(), 3);
}

}  // namespace

namespace {

struct TCgiCase {
    const char* email;  // $EMAIL, the sender the window proposes
    const char* recipient;
    const char* envelopeSender;  // "<>" for none; nullptr: nothing arrives
    const char* outcome;         // the beginning of the monitor's line
};

TEST_F(BugMailReportTest, AnExceptionInCgiModeIsMailedAtOnceWithoutTheWindow) {
    const QByteArray email = qgetenv("EMAIL"), home = qgetenv("HOME");
    qputenv("HOME", folder.path().toLocal8Bit());  // no git configuration there
    TFrmMonitorBrindlewick monitor;
    monitor.MonitorLog("wickam -srv -f unit.pas");
    SetFrmMonitorBrindlewick(&monitor);
    const TCgiCase cases[] = {
        {"ann@example.org", "bugs@example.com", "ann@example.org", "Bug report successfully sent."},
        {"", "bugs@example.com", "<>", "Bug report successfully sent."},
        {"ann@example.org", "refused@example.com", nullptr, "Error in transmission."},
    };
    // A window that opens anyway is closed, so that the test fails instead of waiting.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(0);
    std::size_t delivered = 0;
    for (const TCgiCase& each : cases) {
        SCOPED_TRACE(each.recipient + std::string(" from ") + each.email);
        qputenv("EMAIL", each.email);
        TQSettingsStore().WriteString("BugRecipient", each.recipient);
        const TShownMailWindows windows;
        CgiMode = true;
        ThrowFromEventHandler([] { throw std::runtime_error("unit lost"); });
        CgiMode = false;
        EXPECT_EQ(windows.Shown, 0);
        // A failure goes on to name the server and why it failed.
        const QString logged = monitor.LBActivity->item(0)->text().section('\t', 1);
        EXPECT_TRUE(logged.startsWith(QString("Bug report: ") + each.outcome))
            << logged.toStdString();
        const auto messages = server.messages();
        if (!each.envelopeSender) {
            EXPECT_EQ(messages.size(), delivered);
            continue;
        }
        ASSERT_EQ(messages.size(), ++delivered);
        const QJsonObject mail = messages.back();
        EXPECT_EQ(mail["mail_from"].toString(), each.envelopeSender);
        EXPECT_EQ(mail["from"].toString(), each.email);
        EXPECT_EQ(mail["rcpt_tos"].toArray().first().toString(), each.recipient);
        const QString text = mail["text"].toString();
        EXPECT_TRUE(text.contains("HISTORY\nstd::runtime_error: unit lost\n"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("   CGI\tYes\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("MONITOR\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("wickam -srv -f unit.pas\n")) << "the monitor's lines";
    }
    SetFrmMonitorBrindlewick(nullptr);
    qputenv("EMAIL", email);
    qputenv("HOME", home);
}

TEST_F(BugMailReportTest, OutsideCgiModeAnExceptionOpensTheWindow) {
    const TShownMailWindows windows;
    QString firstHistoryLine;
    QTimer::singleShot(0, [&firstHistoryLine] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        if (auto* window = qobject_cast<TFrmBugMail*>(modal.data())) {
            firstHistoryLine = window->LBHistory->item(0)->text();
            window->reject();
        }
    });
    ThrowFromEventHandler([] { throw std::runtime_error("unit lost"); });
    EXPECT_EQ(windows.Shown, 1);
    EXPECT_EQ(firstHistoryLine, "std::runtime_error: unit lost");
    EXPECT_TRUE(server.messages().empty()) << "nothing is sent before the user says so";
}

}  // namespace

namespace {

// The mail settings as a person types them into the settings file (plain
// text) and as the program writes them (@ByteArray): either form reaches the
// server, and the sender of the settings is the one the window proposes.
TEST_F(BugMailReportTest, MailSettingsArriveInPlainAndInStoredForm) {
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain" : "@ByteArray");
        {
            QSettings stored("quorvan", "wickam");
            stored.clear();
            const auto put = [&](const char* name, const QString& value) {
                stored.setValue(name, plain ? QVariant(value) : QVariant(value.toUtf8()));
            };
            put("SmtpHost", "127.0.0.1");
            put("SmtpPort", QString::number(server.port()));
            put("BugRecipient", "bugs@example.com");
            put("BugSender", "bob@example.org");
        }
        QFile file(QSettings("quorvan", "wickam").fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        EXPECT_EQ(written.contains("\nSmtpHost=127.0.0.1\n"), plain) << written.toStdString();
        const std::size_t before = server.messages().size();
        TFrmBugMail window(nullptr, database.BugMailHost());
        EXPECT_EQ(window.EEmail->text(), "bob@example.org");
        window.BtnSendClick();
        EXPECT_EQ(window.StatusText(), "Bug report successfully sent.");
        const auto messages = server.messages();
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.back()["rcpt_tos"].toArray().first().toString(), "bugs@example.com");
        EXPECT_EQ(messages.back()["mail_from"].toString(), "bob@example.org");
    }
}

}  // namespace

namespace {

// A server that refuses the mail, at its recipient or after its text: the window's status keeps
// "Error in transmission." and shows the server's own reply line, and the Send button stays on.
TEST_F(BugMailReportTest, ARefusedMailShowsTheServersReplyInTheWindow) {
    const struct {
        const char* recipient;
        const char* reply;  // as the loopback server answers it
    } refusals[] = {
        {"refused@example.com", "550 5.7.1 not accepted here"},
        {"rejected@example.com", "554 5.6.0 message content rejected here"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.recipient);
        TQSettingsStore().WriteString("BugRecipient", refusal.recipient);
        TFrmBugMail window(nullptr, database.BugMailHost());
        window.EEmail->setText("ann@example.org");
        window.BtnSend->click();
        const QString status = window.StatusText();
        EXPECT_TRUE(status.startsWith("Error in transmission. Server 127.0.0.1, port " +
                                      QString::number(server.port()) + ": "))
            << status.toStdString();
        EXPECT_TRUE(status.contains(QString("\"") + refusal.reply + "\"")) << status.toStdString();
        EXPECT_TRUE(window.BtnSend->isEnabled());
    }
    EXPECT_TRUE(server.messages().empty());
}

}  // namespace
