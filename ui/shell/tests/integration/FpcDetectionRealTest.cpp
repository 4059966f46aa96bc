// The real Free Pascal of this machine: the detected library path holds the
// folder from which the compiler itself loads "system.ppu".

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "shell/core/FpcDetection.h"

namespace {

// The folder of the "system.ppu" that fpc uses for a trivial program.
QString SystemUnitFolder(const QString& compiler) {
    QTemporaryDir temp;
    const QString source = temp.filePath("t.pas");
    std::ofstream(source.toStdString()) << "program t; begin end.\n";
    QProcess fpc;
    fpc.setWorkingDirectory(temp.path());
    fpc.start(compiler, {"-vu", "-FE" + temp.path(), source});
    fpc.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(fpc.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression("PPU Name: (\\S+)/system\\.ppu").match(output);
    return match.hasMatch() ? match.captured(1) : QString();
}

TEST(FpcDetectionReal, TheLibraryPathHoldsTheSystemUnit) {
    const std::optional<TFpcInstallation> found =
        DetectFreePascal("fpc", TFpcEnvironment::Current());
    if (!found) GTEST_SKIP() << "no Free Pascal compiler on PATH";
    const QString folder = SystemUnitFolder(QString::fromStdString(found->Compiler));
    ASSERT_FALSE(folder.isEmpty());
    const QStringList path = QString::fromStdString(found->LibPath).split(';');
    EXPECT_TRUE(path.contains(folder)) << found->LibPath;
    EXPECT_EQ(QSet<QString>(path.begin(), path.end()).size(), path.size())
        << "each folder once: " << found->LibPath;
}

}  // namespace
