// A stand-in for the server instance, started by the plug-in in place of
// "wickam -srv" (as a link named "wickam"). It publishes the server's main
// window and monitor and writes every request it gets to a log, one line each.
// Its behaviour comes from the environment:
//   WK_FAKE_SERVER         "reply" (answer WK_FAKE_SERVER_REPLY), "die" (end
//                          without answering a command line), "silent" (never
//                          open a window; end after a while)
//   WK_FAKE_SERVER_WINDOW  the one window id it owns (answers "show" with 1)
//   WK_FAKE_SERVER_LOG     the log file

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "platform/MessageEndpoint.h"
#include "platform/MessageReceiver.h"
#include "platform/RequestQueue.h"

namespace {

class TFakeServer : public IMessageReceiver {
  public:
    TFakeServer() : Log(qEnvironmentVariable("WK_FAKE_SERVER_LOG")) {
        Log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }

    TMessageReply arguments(qint64 argumentCount, const QByteArray& commandLine) override {
        Write("arguments " + QString::number(argumentCount) + " " + QString::fromUtf8(commandLine));
        if (qEnvironmentVariable("WK_FAKE_SERVER") == "die") _exit(3);
        return {0, qEnvironmentVariable("WK_FAKE_SERVER_REPLY")};
    }
    void synchronize() override { Write("synchronize"); }
    void close() override {
        Write("close");
        QCoreApplication::quit();
    }
    bool show(qint64 windowId) override {
        const bool owned = windowId == qEnvironmentVariableIntValue("WK_FAKE_SERVER_WINDOW");
        Write("show " + QString::number(windowId) + " " + (owned ? "1" : "0"));
        return owned;
    }
    void requestFailed(const QString& message) override { Write("failed " + message); }

  private:
    void Write(const QString& line) {
        Log.write((line + '\n').toUtf8());
        Log.flush();
    }

    QFile Log;
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariable("WK_FAKE_SERVER") == "silent") {
        QThread::sleep(9);
        return 0;
    }
    TFakeServer server;
    TRequestQueue queue;
    TMessageEndpoint main("TFrmMainWickam", "fake server", server, queue);
    TMessageEndpoint monitor("TFrmMonitorBrindlewick", "fake monitor", server, queue);
    return application.exec();
}
