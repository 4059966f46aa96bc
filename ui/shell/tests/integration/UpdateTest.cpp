// The server's restart after an update, with real processes: a start with
// "-srv -update" waits (bounded) for the running server to end and then holds
// its guard; after a request of the formatting service the server replaces
// its program by "new" beside it and restarts, only when the setting is on.

#include <chrono>

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/InstanceGuard.h"
#include "platform/QSettingsStore.h"
#include "platform/WindowRegistry.h"
#include "platform/tests/support/WickamProcess.h"

namespace {

using namespace std::chrono_literals;

const QString kServer = "TFrmMainWickam";
const QString kMonitor = "TFrmMonitorBrindlewick";
const QString kServerLock = "UniqueWickam";

// Waits (bounded) until no process holds the server's guard; true then.
bool serverEnded() {
    TInstanceGuard lock(kServerLock);
    return lock.waitAndTake(30s) == TGuardResult::Taken;
}

bool serverGuardHeldElsewhere() {
    TInstanceGuard lock(kServerLock);
    return lock.tryTake() == TGuardResult::HeldElsewhere;
}

TEST(Update, AStartWithUpdateWaitsForTheRunningServerAndThenHoldsTheGuard) {
    TWickamSandbox sandbox;
    TWickamProcess first({"-srv"});
    ASSERT_TRUE(first.waitForWindow(kMonitor));

    TWickamProcess update({"-srv", "-update"});
    EXPECT_TRUE(update.running()) << "waits while the first server runs";
    ASSERT_EQ(sendTo(kMonitor, TMessageKind::Close).delivery, TDelivery::Answered);
    EXPECT_EQ(first.finish(), 0);

    ASSERT_TRUE(update.waitForWindow(kMonitor)) << update.errors().toStdString();
    EXPECT_TRUE(serverGuardHeldElsewhere()) << "the restarted server holds the guard";
    ASSERT_EQ(sendTo(kMonitor, TMessageKind::Close).delivery, TDelivery::Answered);
    EXPECT_EQ(update.finish(), 0);
}

TEST(Update, AStartWithUpdateGivesUpWhenTheHolderOutlivesTheBound) {
    TWickamSandbox sandbox;
    TInstanceGuard holder(kServerLock);
    ASSERT_EQ(holder.tryTake(), TGuardResult::Taken);

    const TWickamRun update = runWickam({"-srv", "-update"});
    EXPECT_NE(update.exitCode, 0);
    EXPECT_TRUE(update.errors.contains("did not end within")) << update.errors.toStdString();
}

// Waits (bounded) until some process publishes a window of `className` with a title.
bool windowAppears(const QString& className) {
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const std::optional<TWindowInfo> window = TWindowRegistry::findWindow(className);
        if (window && !window->title.isEmpty()) return true;
        QThread::msleep(20);
    }
    return false;
}

struct SelfUpdateCase {
    const char* name;
    bool settingOn;
    const char* request;  // the command line, before "-f" and the file
    bool replaced;
};

const SelfUpdateCase kSelfUpdateCases[] = {
    {"setting on, formatting service", true, "wickam -srv &indent=2", true},
    {"setting off", false, "wickam -srv &indent=2", false},
    {"no formatter-options token", true, "wickam -srv", false},
};

// Runs a copy of the built program in a folder of its own, with a copy named
// "new" beside it, as the server with the case's setting, sends it the case's
// request and checks what became of the program.
void expectSelfUpdate(const SelfUpdateCase& c) {
    SCOPED_TRACE(c.name);
    TWickamSandbox sandbox;
    const QString folder = sandbox.root() + "/bin";
    const QString program = folder + "/wickam";
    const QString update = folder + "/new";
    const QString backup = program + ".old";
    ASSERT_TRUE(QDir(sandbox.root()).mkpath("bin"));
    ASSERT_TRUE(QFile::copy(WK_WICKAM_BINARY, program));
    ASSERT_TRUE(QFile::copy(WK_WICKAM_BINARY, update));
    TQSettingsStore(sandbox.settingsFile(), {}).WriteInteger("CgiSelfUpdate", c.settingOn);
    const QString file =
        sandbox.writeFile("unit1.pas", "unit unit1; interface implementation end.");

    TWickamProcess server({"-srv"}, {}, program);
    ASSERT_TRUE(server.waitForWindow(kMonitor));
    ASSERT_EQ(sendTo(kServer, TMessageKind::Arguments, QString(c.request) + " -f " + file).delivery,
              TDelivery::Answered);
    if (!c.replaced) {
        EXPECT_TRUE(QFile::exists(update));
        EXPECT_FALSE(QFile::exists(backup));
        EXPECT_TRUE(server.running()) << "the server goes on serving";
        EXPECT_EQ(sendTo(kMonitor, TMessageKind::Close).delivery, TDelivery::Answered);
        EXPECT_EQ(server.finish(), 0);
        return;
    }
    EXPECT_EQ(server.finish(), 0) << "the replaced server quits";
    EXPECT_FALSE(QFile::exists(update));
    EXPECT_TRUE(QFileInfo(backup).isExecutable()) << "the old program is kept";
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    ASSERT_TRUE(windowAppears(kMonitor)) << "the server restarted from the new program";
    EXPECT_TRUE(serverGuardHeldElsewhere());
    EXPECT_EQ(sendTo(kMonitor, TMessageKind::Close).delivery, TDelivery::Answered);
    EXPECT_TRUE(serverEnded());
}

TEST(Update, TheServerReplacesItsProgramAfterAFormattingRequestOnlyWhenTheSettingIsOn) {
    for (const auto& c : kSelfUpdateCases)
        expectSelfUpdate(c);
}

}  // namespace
