// The bug mail as the program fills it, sent to a real SMTP server on
// loopback and parsed back: the source viewer's open tabs and the engine's
// file are the ticked attachments, and the status holds the call graph's
// counters and the project manager's summary of a copied small project.

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>

#include "FakePorts.h"
#include "FreshSettings.h"
#include "MainWindow.h"
#include "ProfProjectFixture.h"
#include "ProjectDatabase.h"
#include "ProjectWindow.h"
#include "QSettingsStore.h"
#include "ScriptedDialogs.h"
#include "SmtpTestServer.h"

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
    EXPECT_TRUE(text.contains("\n  Work.pas\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n  Workers.pas\t")) << text.toStdString();
    EXPECT_TRUE(text.contains("CallGraph\tis assigned\n")) << "its window shows the graph";
    const QRegularExpression entries("\\n  AllEntries\\t(\\d+)\\n");
    const QRegularExpressionMatch counted = entries.match(text);
    ASSERT_TRUE(counted.hasMatch()) << text.toStdString();
    EXPECT_GT(counted.captured(1).toInt(), 0) << "the units call routines of their own";

    // One ZIP with the two open tabs and the engine's file, each whole.
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject zipped = attachments.at(0).toObject()["entries"].toObject();
    for (const char* name : {"Work.pas", "Workers.pas", "ProfProject.dpr"}) {
        QFile original(ProfProjectFile(name));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(zipped[path(name).mid(1)].toString(), QString::fromUtf8(original.readAll()))
            << name;
    }
    EXPECT_EQ(zipped.size(), 3);
}

}  // namespace
