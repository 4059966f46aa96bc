/*
 * Implements the shared test pieces: scoped environment variables, a temporary folder pair
 * published through WK_RUNTIME_DIR and WK_DATA_DIR, and the helper program run as a child
 * QProcess. Variables are set in the test process before any child starts, so each child inherits
 * them. Every wait on a child is bounded by kChildMilliseconds, and a child still running is
 * killed when its THelperProcess is destroyed, so a failing test ends instead of hanging.
 */
#include "platform/tests/support/PlatformTestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "platform/MessageFrame.h"

namespace {

// Generous bounds for a child's answer: reached only when a test already failed.
constexpr int kChildMilliseconds = 60000;

}  // namespace

TScopedEnv::TScopedEnv(const char* name, const std::optional<QString>& value) : name_(name) {
    // The old value is saved only when the variable is set. This lets the destructor tell a
    // variable that was unset, which it removes again, from one set to an empty text, which it
    // restores.
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

TScopedEnv::~TScopedEnv() {
    if (old_)
        qputenv(name_, *old_);
    else
        qunsetenv(name_);
}

// Members are initialized in declaration order, so root_ already holds its temporary path when
// runtime_ and data_ read it. Neither subfolder is created here.
TTempFolders::TTempFolders()
    : runtime_("WK_RUNTIME_DIR", root_.path() + "/run"),
      data_("WK_DATA_DIR", root_.path() + "/data") {
    EXPECT_TRUE(root_.isValid());
}

THelperProcess::THelperProcess(const QStringList& arguments,
                               const std::function<void()>& childSetup) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (childSetup) process_.setChildProcessModifier(childSetup);
    process_.start(WK_PLATFORM_TEST_HELPER, arguments);
    EXPECT_TRUE(process_.waitForStarted(kChildMilliseconds))
        << process_.errorString().toStdString();
}

THelperProcess::~THelperProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kChildMilliseconds);
    }
}

QString THelperProcess::readLine() {
    // Loops because waitForReadyRead can return after only part of a line has arrived. A timeout
    // or the child's end breaks out, and readLine then returns whatever partial text is buffered,
    // or empty.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(kChildMilliseconds)) break;
    }
    QString line = QString::fromUtf8(process_.readLine());
    if (line.endsWith('\n')) line.chop(1);
    return line;
}

void THelperProcess::kill() {
    process_.kill();
    process_.waitForFinished(kChildMilliseconds);
}

int THelperProcess::finish() {
    process_.waitForFinished(kChildMilliseconds);
    // A crashed or killed child reports CrashExit, whose exit code means nothing, so it is turned
    // into -1.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

THelperRun runHelper(const QStringList& arguments, const std::function<void()>& childSetup) {
    THelperProcess helper(arguments, childSetup);
    // finish() waits for the end first, so the output read here is everything the child wrote.
    const int exitCode = helper.finish();
    return {QString::fromUtf8(helper.process().readAllStandardOutput()), exitCode};
}

void makeFolder(const QString& path, unsigned mode) {
    ASSERT_TRUE(QDir().mkdir(path)) << path.toStdString();
    // mkdir's permissions are reduced by the umask, so chmod afterwards makes the mode exact.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray patchedHeader(const QByteArray& frame, int offset, const QByteArray& field) {
    // Keeps only the header bytes and drops the payload, then overwrites field.size() bytes
    // starting at offset. For example, offset 6 with a two-byte field replaces bytes 6 and 7.
    return frame.left(kFrameHeaderSize).replace(offset, field.size(), field);
}
