/*
 * Tests how AppPaths picks and checks the runtime and data folders, with TTempFolders pointing the
 * overrides at a fresh temporary folder. The runtime folder must come out 0700 even under umask 0
 * and be reused when already private. It must be refused, with an error naming its path, when it
 * is open to others, is not a folder, is a link, or belongs to another user. Without the override
 * it falls back to a wickam folder below XDG_RUNTIME_DIR.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#include "platform/AppPaths.h"
#include "platform/PlatformError.h"
#include "platform/tests/support/PlatformTestSupport.h"

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // lstat, not stat, so a link is judged as itself. The mask keeps the permission and special
    // bits and drops the file type.
    return info.st_mode & 07777;
}

struct RefusedCase {
    const char* name;
    // Prepares what stands at the runtime folder's path.
    std::function<void(const QString& path)> prepare;
    // Changing a folder's owner needs root, so such cases are skipped for other users.
    bool needsRoot = false;
};

const RefusedCase kRefused[] = {
    {"open to the group and others", [](const QString& path) { makeFolder(path, 0755); }},
    {"open to the group only", [](const QString& path) { makeFolder(path, 0710); }},
    {"a plain file",
     [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
     }},
    {"a symbolic link to a private folder",
     [](const QString& path) {
         makeFolder(path + "-target", 0700);
         ASSERT_TRUE(QFile::link(path + "-target", path));
     }},
    {"owned by another user",
     [](const QString& path) {
         makeFolder(path, 0700);
         ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
     },
     true},
};

TEST(AppPaths, RuntimeFolderIsCreatedPrivateWhateverTheUmask) {
    TTempFolders folders;
    // With umask 0 no bits are masked away, so a mode of 0700 shows that the code sets the mode
    // itself. The old mask is restored at once so later tests are not affected.
    const mode_t oldMask = ::umask(0);
    const QString path = AppPaths::runtimeDir();
    ::umask(oldMask);
    EXPECT_EQ(path, folders.runtimeDir());
    EXPECT_EQ(modeOf(path), 0700u);
    EXPECT_EQ(AppPaths::runtimeDir(), path) << "an existing private folder is accepted";
}

TEST(AppPaths, UnsafeRuntimeFolderIsRefused) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;
        // A fresh TTempFolders for each case, so one case's leftovers cannot decide the next.
        TTempFolders folders;
        c.prepare(folders.runtimeDir());
        try {
            AppPaths::runtimeDir();
            // Reached only when nothing was thrown. An exception of another type escapes the catch
            // and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const TPlatformError& error) {
            EXPECT_TRUE(QString(error.what()).contains(folders.runtimeDir())) << error.what();
        }
    }
}

TEST(AppPaths, RuntimeFolderFallsBackToTheSessionsRuntimeFolder) {
    TTempFolders folders;
    // Destroyed before folders, so WK_RUNTIME_DIR first returns to the value TTempFolders set,
    // which TTempFolders then restores.
    TScopedEnv noOverride("WK_RUNTIME_DIR", std::nullopt);
    TScopedEnv session("XDG_RUNTIME_DIR", folders.root());
    EXPECT_EQ(AppPaths::runtimeDir(), folders.root() + "/wickam");
}

TEST(AppPaths, DataFolderOverrideIsCreated) {
    TTempFolders folders;
    EXPECT_EQ(AppPaths::dataDir(), folders.dataDir());
    EXPECT_TRUE(QFileInfo(folders.dataDir()).isDir());
}

}  // namespace
