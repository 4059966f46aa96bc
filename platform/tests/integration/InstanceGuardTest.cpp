/*
 * Tests TInstanceGuard across processes, with a helper process in "hold" mode as the other side:
 * exclusion between processes, freeing on kill, bounded waiting, locks not inherited by children,
 * and refusal of a runtime folder open to others.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "platform/InstanceGuard.h"
#include "platform/tests/support/PlatformTestSupport.h"

namespace {

using namespace std::chrono_literals;

// A helper process that holds the lock `name` until it is ended.
class THolder : public THelperProcess {
  public:
    explicit THolder(const QString& name) : THelperProcess({"hold", name}) {
        // Construction blocks until the helper reports "taken", so the lock is held elsewhere once
        // this returns.
        EXPECT_EQ(readLine(), "taken");
    }
};

TEST(InstanceGuard, ALockHeldHereCannotBeTakenByAnotherProcess) {
    TTempFolders folders;
    TInstanceGuard guard("UniqueWickam");
    ASSERT_EQ(guard.tryTake(), TGuardResult::Taken);
    const THelperRun refused = runHelper({"hold", "UniqueWickam"});
    // The helper prints "held" and exits with 1 when the lock is taken.
    EXPECT_EQ(refused.output, "held\n");
    EXPECT_EQ(refused.exitCode, 1);

    // The other mode's lock is a lock of its own.
    THolder otherMode("UniqueWickamNormal");
}

TEST(InstanceGuard, AKilledHoldersLockIsFreeAtOnce) {
    TTempFolders folders;
    THolder holder("UniqueWickam");
    TInstanceGuard guard("UniqueWickam");
    EXPECT_EQ(guard.tryTake(), TGuardResult::HeldElsewhere);
    // Taken without waiting: the lock is freed when its holder's process ends.
    holder.kill();
    EXPECT_EQ(guard.tryTake(), TGuardResult::Taken);
}

TEST(InstanceGuard, WaitThenTakeSucceedsWhenTheHolderEndsWithinTheBound) {
    TTempFolders folders;
    THolder holder("UniqueWickam");
    TInstanceGuard guard("UniqueWickam");
    // Ending the helper's standard input ends its read loop, so it releases the lock and exits
    // with 0.
    holder.closeInput();
    EXPECT_EQ(guard.waitAndTake(60s), TGuardResult::Taken);
    EXPECT_EQ(holder.finish(), 0);
}

TEST(InstanceGuard, WaitThenTakeGivesUpWhenTheHolderOutlivesTheBound) {
    TTempFolders folders;
    THolder holder("UniqueWickam");
    TInstanceGuard guard("UniqueWickam");
    // The holder is never told to end, so the 100 ms bound runs out.
    EXPECT_EQ(guard.waitAndTake(100ms), TGuardResult::HeldElsewhere);
    EXPECT_FALSE(guard.isHeld());
}

TEST(InstanceGuard, ChildProcessesDoNotInheritTheLock) {
    TTempFolders folders;
    TInstanceGuard guard("UniqueWickam");
    ASSERT_EQ(guard.tryTake(), TGuardResult::Taken);
    // Started while the lock is held, and still running when it is given up.
    THolder child("SomethingElse");
    guard.release();
    EXPECT_EQ(TInstanceGuard("UniqueWickam").tryTake(), TGuardResult::Taken);
}

TEST(InstanceGuard, AnUnsafeRuntimeFolderIsAFailureWithItsReason) {
    TTempFolders folders;
    // Mode 0755 gives others rights, so the guard fails and its text names the folder.
    makeFolder(folders.runtimeDir(), 0755);
    TInstanceGuard guard("UniqueWickam");
    EXPECT_EQ(guard.tryTake(), TGuardResult::Failed);
    EXPECT_TRUE(guard.errorText().contains(folders.runtimeDir()))
        << guard.errorText().toStdString();
}

}  // namespace
