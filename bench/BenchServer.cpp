/*
 * Gives the server benches private folders through environment variables, starts the server and
 * polls for its main window, and reads its memory figures from the kernel.
 * `UsePrivateFoldersBelow` has to run before `StartServer`, because a started process takes the
 * environment it is given at that moment.
 */
#include "bench/BenchServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

void UsePrivateFoldersBelow(const QString& root) {
    for (const char* folder : {"run", "data", "home", "config"})
        QDir(root).mkpath(folder);
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("WK_RUNTIME_DIR", (root + "/run").toLocal8Bit());
    qputenv("WK_DATA_DIR", (root + "/data").toLocal8Bit());
    qputenv("HOME", (root + "/home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

std::optional<TWindowInfo> StartServer(QProcess& server, const QString& program) {
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(program, {"-srv"});
    const QDeadlineTimer started(60000);
    std::optional<TWindowInfo> window;
    // Checks for the window every 50 ms until it shows or the minute runs out. The assignment in
    // the condition keeps the last result, so a timeout returns an empty optional.
    while (!started.hasExpired() && !(window = TWindowRegistry::findWindow("TFrmMainWickam")))
        QThread::msleep(50);
    return window;
}

qint64 StatusKb(qint64 pid, const char* field) {
    QFile file(QString("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // For "VmRSS", a line such as "VmRSS:    12345 kB" yields 12345. A field missing from the
    // text, or a file that will not open because the process is gone, yields -1.
    const QRegularExpressionMatch match = QRegularExpression(QString(field) + R"(:\s+(\d+) kB)")
                                              .match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}
