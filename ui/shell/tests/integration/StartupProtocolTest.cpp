/*
 * Each test starts real program instances on a fresh TWickamSandbox and checks how a start finds
 * and talks to instances that are already running. A test waits for an instance's window before
 * sending it anything, then ends it with a Close message so it writes its settings back before
 * they are read. A second normal start should hand its command line to the first and end with code
 * 0. Normal and server instances should run side by side and each take only its own requests. A
 * killed first instance should not block the next start, and an instance that cannot be reached
 * should give exit code 2.
 */
#include <memory>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "platform/InstanceGuard.h"
#include "platform/QSettingsStore.h"
#include "platform/WindowEntry.h"
#include "platform/tests/support/WickamProcess.h"

namespace {

const QString kNormal = "TFrmMainWickamNormal";
const QString kServer = "TFrmMainWickam";
const QString kMonitor = "TFrmMonitorBrindlewick";

// Opens a new store on each call so it reads what the instance wrote to the file; call it only
// after the instance has ended.
std::optional<std::int64_t> storedInteger(const TWickamSandbox& sandbox, const char* name) {
    return TQSettingsStore(sandbox.settingsFile(), {}).ReadInteger(name);
}

// Closes the instance of `className` as the IDE plug-in does and waits for its end.
int closeInstance(const QString& className, TWickamProcess& process) {
    // The Close message must be answered before finish() waits; finish() returns the exit code.
    EXPECT_EQ(sendTo(className, TMessageKind::Close).delivery, TDelivery::Answered);
    return process.finish();
}

TEST(StartupProtocol, ASecondNormalStartHandsItsCommandLineToTheFirstAndEnds) {
    TWickamSandbox sandbox;
    TWickamProcess first({});
    ASSERT_TRUE(first.waitForWindow(kNormal));

    sandbox.writeFile("relative.pas", kUnformatted);
    // Runs in the work folder so that "relative.pas" is found relative to it.
    const TWickamRun second = runWickam({"&indent=5", "relative.pas"}, sandbox.workFolder());
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(first.running());

    EXPECT_EQ(closeInstance(kNormal, first), 0);
    // The token's value reaches the file only when the first instance writes its settings on
    // closing.
    EXPECT_EQ(storedInteger(sandbox, "IndentSize"), 5) << "the first instance applied the token";
}

TEST(StartupProtocol, NormalAndServerInstancesRunSideBySideAndAnswerOnlyTheirOwnRequests) {
    TWickamSandbox sandbox;
    TWickamProcess normal({});
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(normal.waitForWindow(kNormal));
    ASSERT_TRUE(server.waitForWindow(kServer));
    ASSERT_TRUE(server.waitForWindow(kMonitor));

    const QString file = sandbox.writeFile("side.pas", kUnformatted);
    const TSendOutcome toNormal = sendTo(kNormal, TMessageKind::Arguments, "wickam -f " + file);
    ASSERT_EQ(toNormal.delivery, TDelivery::Answered);
    EXPECT_EQ(toNormal.reply.text, "")
        << "the normal instance formats its active file: none is open";
    EXPECT_EQ(contentOf(file), kUnformatted) << "the normal instance formats no file argument";

    // With "-srv" this start goes to the running server, not to the normal instance; both must
    // still run afterwards.
    const TWickamRun secondServer = runWickam({"-srv", "-f", "side.pas"}, sandbox.workFolder());
    EXPECT_EQ(secondServer.exitCode, 0) << secondServer.errors.toStdString();
    EXPECT_TRUE(normal.running());
    EXPECT_TRUE(server.running());
    EXPECT_NE(contentOf(file), kUnformatted) << "the server formatted the forwarded file";
}

TEST(StartupProtocol, TheServerFormatsAFileInPlaceAndAnswers) {
    TWickamSandbox sandbox;
    TWickamProcess server({"-srv"});
    ASSERT_TRUE(server.waitForWindow(kServer));
    const QString file = sandbox.writeFile("my unit.pas", kUnformatted);

    // The file name has a space, so it is quoted in the command line.
    const TSendOutcome answer =
        sendTo(kServer, TMessageKind::Arguments, "wickam -srv -f \"" + file + "\"");
    ASSERT_EQ(answer.delivery, TDelivery::Answered) << answer.error.toStdString();
    EXPECT_EQ(answer.reply.text, "");
    EXPECT_NE(contentOf(file), kUnformatted);
    EXPECT_EQ(closeInstance(kMonitor, server), 0);
    // The spellings met while formatting are kept for the next start.
    EXPECT_TRUE(contentOf(sandbox.root() + "/data/Symbols.txt").contains("Crowded"));
}

TEST(StartupProtocol, AfterTheFirstInstanceWasKilledTheNextStartBecomesTheFirst) {
    TWickamSandbox sandbox;
    TWickamProcess first({});
    ASSERT_TRUE(first.waitForWindow(kNormal));
    // The killed instance ends in a disorderly way; the next start must still become the first
    // instead of forwarding to it.
    first.kill();

    TWickamProcess next({});
    ASSERT_TRUE(next.waitForWindow(kNormal)) << next.errors().toStdString();
    const TWickamRun third = runWickam({"-zz"});
    EXPECT_EQ(third.exitCode, 0) << "forwarded to the new first instance";
    EXPECT_TRUE(next.running());
    EXPECT_EQ(closeInstance(kNormal, next), 0);
}

TEST(StartupProtocol, SynchronizeMakesTheOtherInstanceReloadChangedSettings) {
    TWickamSandbox sandbox;
    TWickamProcess normal({});
    ASSERT_TRUE(normal.waitForWindow(kNormal));
    {
        // Writes the value from outside while the instance runs; the store's scope ends before
        // Synchronize is sent.
        TQSettingsStore settings(sandbox.settingsFile(), {});
        settings.WriteInteger("IndentSize", 7);
    }
    EXPECT_EQ(sendTo(kNormal, TMessageKind::Synchronize).delivery, TDelivery::Answered);
    EXPECT_EQ(closeInstance(kNormal, normal), 0);
    EXPECT_EQ(storedInteger(sandbox, "IndentSize"), 7)
        << "the instance wrote the reloaded value back, not the one it started with";
}

TEST(StartupProtocol, AStartThatCannotReachTheRunningInstanceSaysWhyAndFails) {
    TWickamSandbox sandbox;
    // A running instance whose window is published but does not answer.
    TInstanceGuard lock("UniqueWickamNormal");
    // The test itself holds the guard and publishes a window that never answers, so the start
    // finds an instance but cannot deliver to it.
    ASSERT_EQ(lock.tryTake(), TGuardResult::Taken);
    TWindowEntry deaf(kNormal, "deaf");
    deaf.publish();

    const TWickamRun second = runWickam({"some.pas"});
    EXPECT_EQ(second.exitCode, 2) << "the code of an instance that does not answer";
    EXPECT_TRUE(second.errors.contains("did not carry out")) << second.errors.toStdString();
}

}  // namespace
