// The self-update leaves everything as it was when there is nothing to take:
// no "new" beside the program, or a "new" that cannot run.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/core/SelfUpdate.h"

namespace {

struct SelfUpdateCase {
    const char* name;
    bool withNew;
    QFileDevice::Permissions newPermissions;
    const char* logged;  // a log line that must appear, or "" for no log at all
};

const SelfUpdateCase kRefused[] = {
    {"no new program", false, {}, ""},
    {"new program not executable", true, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
     "Update refused"},
};

void writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    ASSERT_TRUE(file.setPermissions(mode));
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectRefused(const SelfUpdateCase& c) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString program = QDir(folder.path()).filePath("wickam");
    writeFile(program, "old", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QStringList log;
    const TSelfUpdate update(program, [&log](const QString& line) { log << line; });
    if (c.withNew) writeFile(update.NewProgramFile(), "new", c.newPermissions);

    EXPECT_FALSE(update.Run());
    EXPECT_EQ(contentOf(program), "old");
    EXPECT_FALSE(QFile::exists(update.BackupFile()));
    EXPECT_EQ(QFile::exists(update.NewProgramFile()), c.withNew);
    if (*c.logged)
        EXPECT_TRUE(log.join('\n').contains(c.logged)) << log.join('\n').toStdString();
    else
        EXPECT_TRUE(log.isEmpty());
}

}  // namespace

TEST(SelfUpdate, NothingChangesWithoutARunnableNewProgram) {
    for (const auto& c : kRefused)
        expectRefused(c);
}
