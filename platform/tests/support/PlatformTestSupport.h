#pragma once
// Shared pieces of the platform tests: a fresh runtime and data folder per test,
// and the helper program (PlatformTestHelper) run as a second process.

#include <functional>
#include <optional>
#include <ostream>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

// Lets GoogleTest show texts as texts in its failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Sets (or, given nullopt, removes) an environment variable for as long as it
// lives; child processes inherit it.
class TScopedEnv {
  public:
    TScopedEnv(const char* name, const std::optional<QString>& value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// Points WK_RUNTIME_DIR and WK_DATA_DIR at folders below a fresh temporary
// folder for as long as it lives (child processes inherit them), and restores
// the previous state afterwards. The runtime folder is not created: the code
// under test creates it.
class TTempFolders {
  public:
    TTempFolders();

    QString root() const { return root_.path(); }
    QString runtimeDir() const { return root() + "/run"; }
    QString dataDir() const { return root() + "/data"; }

  private:
    QTemporaryDir root_;
    TScopedEnv runtime_;
    TScopedEnv data_;
};

// The helper program as a child process. Reads are blocking and bounded, so a
// test that goes wrong fails instead of hanging.
class THelperProcess {
  public:
    // `childSetup` runs in the child between fork and exec (to change its user).
    explicit THelperProcess(const QStringList& arguments,
                            const std::function<void()>& childSetup = {});
    ~THelperProcess();

    // The next line of its standard output, without the line end; empty when none
    // came before the process ended.
    QString readLine();
    // Ends its standard input (a holding "hold" then lets go and ends).
    void closeInput() { process_.closeWriteChannel(); }
    void kill();
    // Waits for the end; the exit code, or -1 when it crashed or was killed.
    int finish();
    QProcess& process() { return process_; }

  private:
    QProcess process_;
};

// Creates the folder `path` with exactly `mode`, whatever the umask.
void makeFolder(const QString& path, unsigned mode);

// Runs the helper to its end; its standard output and exit code.
struct THelperRun {
    QString output;
    int exitCode = -1;
};
THelperRun runHelper(const QStringList& arguments, const std::function<void()>& childSetup = {});

// `value` as the little-endian bytes of a frame field.
template <typename T>
QByteArray littleEndian(T value) {
    const T stored = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored);
}

// The header of `frame` with the field at `offset` overwritten by `field`.
QByteArray patchedHeader(const QByteArray& frame, int offset, const QByteArray& field);
