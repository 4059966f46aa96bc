// The bug mail against a real SMTP server on loopback (aiosmtpd run by the
// system's python3): the delivered message parsed back by Python's email and
// zipfile modules (bare entry names, the Date and Message-ID headers), no
// attachment without ticked files, a closed port, a
// refused recipient, an unreadable ticked file.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "database/mail/BugMail.h"
#include "database/mail/tests/support/SmtpTestServer.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// Report content shared by the tests. The notes hold non-ASCII letters that must arrive intact,
// and the meminfo text sets 2048 total and 1024 available, which the report shows as "MemUsage\t50
// %".
TBugMailContent Content() {
    TBugMailContent content;
    content.Notes = {"Ctrl+F crashes", "Grüße aus Köln"};
    content.History = {"TFrmDBBugs.BtnAdd", "TFrmDBBugs.FormShow"};
    content.Status = {"Version\tVersion 2.99.20"};
    content.System.ReadMeminfo("MemTotal: 2048 kB\nMemAvailable: 1024 kB\n");
    return content;
}

class BugMailSmtp : public ::testing::Test {
  protected:
    // Skips when python3 is absent and fails when the server gave no ready line. The server member
    // is built before SetUp runs, so its port is already known here.
    void SetUp() override {
        if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
        ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (tools/setup installs it)";
        mailServer.Host = "127.0.0.1";
        mailServer.Port = server.port();
    }
    // `name` is appended to temp.Path() as it stands. A name with folders, such as "a/trace.txt",
    // needs those folders made first.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = temp.Path() + name;
        WriteTextFile(path, text);
        return path;
    }

    // The server process starts when the fixture is built and is stopped by its destructor after
    // each test.
    TSmtpServer server;
    TMailServer mailServer;
    TTempFolder temp;
};

}  // namespace

TEST_F(BugMailSmtp, TheDeliveredMessageHoldsTheTextAndOneZip) {
    const std::string unit = file("Main.pas", "unit Main;\ninterface\nimplementation\nend.\n");
    // A path that was never written stands for a ticked file that cannot be read. The mail must
    // still go, naming the file in the text and leaving it out of the ZIP.
    const std::string gone = temp.Path() + "Deleted.pas";
    const TSendResult result = SendBugMail(mailServer, "ann@example.org", "bugs@example.com",
                                           Content(), {unit, gone}, temp.Path());
    EXPECT_TRUE(result.Sent) << result.Message;
    EXPECT_EQ(result.Message, "Bug report successfully sent.");
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    const QJsonObject& mail = messages[0];
    EXPECT_EQ(mail["subject"].toString(), "Bug Report");
    EXPECT_EQ(mail["mail_from"].toString(), "ann@example.org");
    EXPECT_EQ(mail["from"].toString(), "ann@example.org");
    EXPECT_EQ(mail["rcpt_tos"].toArray().at(0).toString(), "bugs@example.com");
    const QString text = mail["text"].toString();
    EXPECT_TRUE(text.startsWith("NOTES\nCtrl+F crashes\nGrüße aus Köln\n"));
    EXPECT_TRUE(text.contains(QString::fromStdString("Not attached (cannot be read): " + gone)));
    EXPECT_TRUE(text.contains("HISTORY\nTFrmDBBugs.BtnAdd\n"));
    EXPECT_TRUE(text.contains("  MemUsage\t50 %\n"));
    // Content() sets no Monitor, so the text must end with the line for a missing monitor.
    EXPECT_TRUE(text.endsWith("MONITOR is not assigned\n"));
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject entries = attachments.at(0).toObject()["entries"].toObject();
    // Only one entry, because the unreadable file adds none.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.keys().front().toStdString(), "Main.pas") << "the file's name alone";
    EXPECT_EQ(entries.begin()->toString().toStdString(), ReadTextFile(unit));
}

// The headers the mail standard asks for, as Python's email package reads
// them: a date within the minutes of the send, and an id of its own per
// message.
TEST_F(BugMailSmtp, EveryMessageCarriesADateAndAMessageIdOfItsOwn) {
    // The header counts whole seconds of the system's coarse clock, which may
    // lag the precise one by a few milliseconds: the bound is a whole second.
    const QDateTime before =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 1, Qt::UTC);
    // Two sends, probably within one second, must still get different ids.
    for (int n = 0; n < 2; ++n)
        ASSERT_TRUE(
            SendBugMail(mailServer, "", "bugs@example.com", Content(), {}, temp.Path()).Sent);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const QJsonObject& mail : messages) {
        const QDateTime date = QDateTime::fromString(mail["date"].toString(), Qt::ISODate);
        ASSERT_TRUE(date.isValid()) << "no valid Date header";
        EXPECT_GE(date, before);
        EXPECT_LE(date, after);
        // Each id must be one pair of angle brackets around text with exactly one '@', and no
        // blanks or brackets on either side of it.
        EXPECT_TRUE(QRegularExpression("^<[^<>@\\s]+@[^<>@\\s]+>$")
                        .match(mail["message_id"].toString())
                        .hasMatch())
            << mail["message_id"].toString().toStdString();
    }
    EXPECT_NE(messages[0]["message_id"], messages[1]["message_id"]);
}

// Files of one name from different folders keep apart in the archive, each
// under its bare name, the later ones numbered.
TEST_F(BugMailSmtp, FilesOfOneNameGetEntriesOfTheirOwn) {
    // Three files share the bare name trace.txt from different folders; the fourth has a name of
    // its own.
    const std::vector<std::pair<std::string, std::string>> files{{"a/trace.txt", "first"},
                                                                 {"b/trace.txt", "second"},
                                                                 {"c/trace.txt", "third"},
                                                                 {"Unit1.pas", "unit"}};
    std::vector<std::string> paths;
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories(
            std::filesystem::path(temp.Path() + name).parent_path());
        paths.push_back(file(name, text));
    }
    ASSERT_TRUE(
        SendBugMail(mailServer, "", "bugs@example.com", Content(), paths, temp.Path()).Sent);
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    const QJsonObject entries =
        messages[0]["attachments"].toArray().at(0).toObject()["entries"].toObject();
    QStringList contents;
    for (const QString& name : entries.keys()) {
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
        contents << entries[name].toString();
    }
    EXPECT_EQ(entries.size(), 4);
    // Only the first of the equal names keeps the bare name. The numbered ones are checked by
    // their contents alone, so their exact names are not fixed here.
    EXPECT_EQ(entries["trace.txt"].toString(), "first");
    contents.sort();
    EXPECT_EQ(contents, QStringList({"first", "second", "third", "unit"}));
}

TEST_F(BugMailSmtp, NothingTickedSendsNoAttachmentAndNoSenderMeansNone) {
    const TSendResult result =
        SendBugMail(mailServer, "<unknown>", "bugs@example.com", Content(), {}, temp.Path());
    EXPECT_TRUE(result.Sent) << result.Message;
    const auto messages = server.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0]["attachments"].toArray().isEmpty());
    // No sender gives the empty envelope sender "<>" and no From header at all.
    EXPECT_EQ(messages[0]["mail_from"].toString(), "<>");
    EXPECT_TRUE(messages[0]["from"].isNull());
    // No archive may be left in the temporary folder when nothing is ticked.
    EXPECT_TRUE(QDir(QString::fromStdString(temp.Path())).entryList({"*.zip"}).isEmpty());
}

// A failed transfer keeps "Error in transmission." and names the server, the port and what went
// wrong there: the system's or the transport's own words for a refused connection, the server's
// own reply line for a recipient or a text it refused.
TEST_F(BugMailSmtp, RefusalsAndAClosedPortAreTransmissionErrorsThatNameServerPortAndReason) {
    TMailServer closed = mailServer;
    // FreePort's probe closes when it returns, so nobody listens on this port and the connection
    // is refused at once.
    closed.Port = FreePort();
    struct TFailure {
        TMailServer server;
        const char* recipient;
        // A refused connection may be worded by the system or by libcurl, so either text passes.
        std::vector<std::string> reasons;  // any of them
    };
    // The recipients rely on the test server's rules: one beginning with "refuse" is refused at
    // once, and one beginning with "reject" is refused after the message text.
    const TFailure failures[] = {
        {closed,
         "bugs@example.com",
         {std::strerror(ECONNREFUSED), curl_easy_strerror(CURLE_COULDNT_CONNECT)}},
        {mailServer, "refuse@example.com", {"\"550 5.7.1 not accepted here\""}},
        {mailServer, "reject@example.com", {"\"554 5.6.0 message content rejected here\""}},
    };
    for (const TFailure& failure : failures) {
        SCOPED_TRACE(failure.recipient + (" at port " + std::to_string(failure.server.Port)));
        QElapsedTimer clock;
        clock.start();
        const TSendResult result =
            SendBugMail(failure.server, "", failure.recipient, Content(), {}, temp.Path());
        // Each failure must come within the connect timeout plus two seconds, so no case may hang
        // until the total timeout.
        EXPECT_LT(clock.elapsed(), failure.server.ConnectTimeoutSeconds * 1000 + 2000);
        EXPECT_FALSE(result.Sent);
        const std::string where = "Error in transmission. Server 127.0.0.1, port " +
                                  std::to_string(failure.server.Port) + ": ";
        EXPECT_EQ(result.Message.substr(0, where.size()), where) << result.Message;
        EXPECT_TRUE(std::any_of(failure.reasons.begin(), failure.reasons.end(),
                                [&](const std::string& reason) {
                                    return result.Message.find(reason, where.size()) !=
                                           std::string::npos;
                                }))
            << result.Message;
    }
    // No failure may leave a message behind, not even the one refused after its text was sent.
    EXPECT_TRUE(server.messages().empty());

    // A good send after the failures shows the server still accepts mail.
    const TSendResult result =
        SendBugMail(mailServer, "", "bugs@example.com", Content(), {}, temp.Path());
    EXPECT_TRUE(result.Sent) << result.Message;
    EXPECT_EQ(server.messages().size(), 1u);
}

TEST_F(BugMailSmtp, BadAddressesAndNoRecipientSendNothing) {
    // Each pair breaks one rule: no recipient, a CR LF or LF that would add a header or an SMTP
    // command, two '@', a blank, 256 characters, or no '@'.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ann@example.org", ""},
        {"ann@example.org\r\nBcc: x@y.z", "bugs@example.com"},
        {"ann@example.org", "bugs@example.com\nRCPT TO:<x@y.z>"},
        {"two@@example.org", "bugs@example.com"},
        {"ann example@org", "bugs@example.com"},
        {"ann@example.org", std::string(250, 'b') + "@x.org"},
        {"ann@example.org", "no-at-sign"},
    };
    for (const auto& [sender, recipient] : cases) {
        const TSendResult result =
            SendBugMail(mailServer, sender, recipient, Content(), {}, temp.Path());
        EXPECT_FALSE(result.Sent) << sender << " / " << recipient;
        // These are refused before any connection is made, so the message must not be a
        // transmission error.
        EXPECT_FALSE(result.Message.starts_with("Error in transmission.")) << result.Message;
    }
    EXPECT_TRUE(server.messages().empty());
}
