// The server under load: 16 clients send 2,000 mixed "-f" requests (a good
// unit, a missing file, a file of random bytes) to one server instance in a
// private runtime folder. Prints the answers lost (a request not answered, or
// answered with the wrong reason; goal 0), the longest wait for an answer, and
// the server's resident memory after each 500 requests (goal: flat within
// 2 MB after the first 500).
//
//   server_load [requests [wickam program]]   (default: 2,000 and the program
//                                               built beside this bench)
//
// A longer run (10,000 requests) shows whether the memory stays flat.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "bench/BenchServer.h"
#include "platform/MessageClient.h"
#include "platform/WindowRegistry.h"

namespace {

constexpr int kClients = 16;
constexpr int kDefaultRequests = 2000;
constexpr int kReportEvery = 500;

QByteArray goodUnit() {
    QByteArray text = "unit Good; interface\n";
    for (int i = 0; i < 40; ++i)
        text += "procedure P" + QByteArray::number(i) + ";\n";
    text += "implementation\n";
    for (int i = 0; i < 40; ++i)
        text += "procedure P" + QByteArray::number(i) +
                "; var i: integer; begin for i := 0 to 9 do if i > 5 then P0 else P1; end;\n";
    return text + "end.\n";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// Whether `answer` is what the request of `kind` must get.
bool rightAnswer(int kind, const QString& answer) {
    switch (kind) {
        case 0:
            return answer.isEmpty();
        case 1:
            return answer.startsWith("File ") && answer.endsWith("does not exist.");
        default:
            return answer.contains("was not formatted");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRequests;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : WK_WICKAM_BINARY;
    QTemporaryDir root;
    UsePrivateFoldersBelow(root.path());
    QDir(root.path()).mkpath("work");
    const QString work = root.path() + "/work";

    std::mt19937 random(2026);
    QByteArray garbage(4096, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random() & 0xff);
    writeFile(work + "/garbage.pas", garbage);
    for (int client = 0; client < kClients; ++client)
        writeFile(work + QString("/good%1.pas").arg(client), goodUnit());

    QProcess server;
    const std::optional<TWindowInfo> window = StartServer(server, program);
    if (!window) {
        std::fprintf(stderr, "server_load: the server did not start\n");
        return 1;
    }

    std::atomic<int> next{0};
    std::atomic<int> lost{0};
    std::atomic<int> completed{0};
    std::atomic<qint64> longestMs{0};
    std::mutex reportLock;
    std::vector<qint64> resident;
    QElapsedTimer wall;
    wall.start();
    // Qt's sockets want threads that Qt started.
    std::vector<std::unique_ptr<QThread>> clients;
    for (int client = 0; client < kClients; ++client) {
        clients.emplace_back(QThread::create([&, client] {
            const QString good = work + QString("/good%1.pas").arg(client);
            for (int request = next++; request < requests; request = next++) {
                const int kind = request % 3;
                const QString file = kind == 0   ? good
                                     : kind == 1 ? work + "/missing.pas"
                                                 : work + "/garbage.pas";
                QElapsedTimer took;
                took.start();
                const TSendOutcome outcome = TMessageClient::sendMessage(
                    *window, TMessageKind::Arguments, 0, "wickam -srv \"" + file + "\" -f",
                    QDeadlineTimer(120000));
                const qint64 ms = took.elapsed();
                qint64 seen = longestMs;
                while (ms > seen && !longestMs.compare_exchange_weak(seen, ms)) {
                }
                if (outcome.delivery != TDelivery::Answered ||
                    !rightAnswer(kind, outcome.reply.text))
                    ++lost;
                if (++completed % kReportEvery == 0) {
                    const std::lock_guard lock(reportLock);
                    resident.push_back(StatusKb(server.processId(), "VmRSS"));
                }
            }
        }));
        clients.back()->start();
    }
    for (const auto& client : clients)
        client->wait();
    const qint64 seconds = wall.elapsed() / 1000;

    std::printf("requests: %d from %d clients in %lld s\n", requests, kClients,
                static_cast<long long>(seconds));
    std::printf("answers lost: %d (goal 0)\n", lost.load());
    std::printf("longest wait: %lld ms\n", static_cast<long long>(longestMs.load()));
    for (std::size_t i = 0; i < resident.size(); ++i)
        std::printf("resident memory after %zu requests: %lld kB\n", (i + 1) * kReportEvery,
                    static_cast<long long>(resident[i]));
    if (resident.size() >= 2)
        std::printf("growth after the first %d: %lld kB (goal: at most 2048)\n", kReportEvery,
                    static_cast<long long>(resident.back() - resident.front()));

    if (const auto monitor = TWindowRegistry::findWindow("TFrmMonitorBrindlewick"))
        TMessageClient::sendMessage(*monitor, TMessageKind::Close, 0, {}, QDeadlineTimer(10000));
    if (!server.waitForFinished(30000)) server.kill();
    return lost == 0 ? 0 : 1;
}
