// What killed instances leave in the runtime folder goes when a new window is
// published; the files of live windows stay.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "platform/WindowEntry.h"
#include "platform/WindowRegistry.h"
#include "platform/tests/support/PlatformTestSupport.h"

namespace {

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(StaleWindows, ANewWindowRemovesWhatEndedInstancesLeftAndNothingLive) {
    TTempFolders folders;
    // A window of another process that still runs (the helper holds its lock).
    THelperProcess live({"serve", "TFrmMainWickamNormal"});
    ASSERT_EQ(live.readLine(), "ready");
    const QDir runtime(folders.runtimeDir());
    const QStringList liveFiles = runtime.entryList(QDir::Files | QDir::System);
    ASSERT_FALSE(liveFiles.isEmpty());
    // Left by killed instances: lock files nobody holds, with or without
    // their socket and title, before and after publishing, and a title alone.
    const QStringList stale = {
        "TFrmMainWickam.101-00aa.lock",          "TFrmMainWickam.101-00aa.sock",
        "TFrmMainWickam.101-00aa.title",         "TFrmMonitorBrindlewick.102-00bb.locking",
        "TFrmMonitorBrindlewick.102-00bb.title", "TFrmMainWickam.103-00cc.title",
        "TFrmMainWickam.104-00dd.sock",
    };
    for (const QString& name : stale)
        touch(runtime.filePath(name));

    const TWindowEntry fresh("TFrmMainWickam", "fresh");
    QStringList left = runtime.entryList(QDir::Files | QDir::System);
    for (const QString& name : liveFiles) {
        EXPECT_TRUE(left.contains(name)) << name.toStdString() << " of the live window went";
        left.removeAll(name);
    }
    for (const QString& name : stale)
        EXPECT_FALSE(left.contains(name)) << name.toStdString() << " stayed";
    // What remains is the new window's own.
    EXPECT_FALSE(left.isEmpty());
    for (const QString& name : left)
        EXPECT_TRUE(name.startsWith("TFrmMainWickam.")) << name.toStdString();
    EXPECT_TRUE(TWindowRegistry::findWindow("TFrmMainWickamNormal")) << "the live one is found";
}

}  // namespace
