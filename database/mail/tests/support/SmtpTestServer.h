#pragma once
// A real SMTP server on loopback for the bug-mail tests: the script
// WK_SMTP_SERVER_SCRIPT (aiosmtpd) run by the system's python3 on a free
// port. Every accepted message is parsed back by Python's own email and
// zipfile modules; a recipient that begins with "refuse" is refused, and a
// message to one that begins with "reject" is refused after its text.

#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

// A port nobody listens on right now.
inline int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class TSmtpServer {
  public:
    TSmtpServer() : port_(FreePort()) {
        process_.start("/usr/bin/python3",
                       {WK_SMTP_SERVER_SCRIPT, QString::number(port_), folder_.path()});
        ready_ = process_.waitForReadyRead(60000) && process_.readLine().startsWith("ready");
    }
    ~TSmtpServer() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    bool ready() const { return ready_; }
    int port() const { return port_; }
    // The messages received so far, parsed.
    std::vector<QJsonObject> messages() const {
        std::vector<QJsonObject> received;
        for (int n = 0;; ++n) {
            QFile file(QDir(folder_.path()).filePath(QString("%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly)) return received;
            received.push_back(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

  private:
    QTemporaryDir folder_;
    int port_;
    QProcess process_;
    bool ready_ = false;
};
