#pragma once
// Shared helpers of the runs tests: fresh folders, files written byte by byte,
// result files and branch-name files built in memory, captured child runs and
// the Free Pascal compiler.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "runs/ProfileResultFile.h"

// A fresh folder, removed with everything in it at the end of the test.
class TTempFolder {
  public:
    std::string Path() const { return dir_.path().toStdString(); }
    std::string File(const std::string& name) const { return Path() + "/" + name; }

  private:
    QTemporaryDir dir_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
// The path of a file of runs/tests/fixtures.
std::string Fixture(const std::string& name);
// Copies the fixture project "ProfProject" (its project file and its units
// "Work.pas" and "Workers.pas") into `folder`.
void CopyProfProject(const TTempFolder& folder);
// The test child program (see helper/RunsTestChild.cpp).
QString TestChild();

// The bytes of a result file as the runtime unit writes it.
std::string ProfileFileBytes(const TProfileResult& result);
// The bytes of a branch-name file with one record per name, branch 1 first.
std::string BranchNameBytes(const std::vector<std::string>& names);

struct TCapturedRun {
    bool Started = false;
    int ExitCode = -1;
    qint64 ProcessId = 0;
    std::string Output;
};
// Runs `program` through the process runner with capture and waits for it.
TCapturedRun RunCaptured(const QString& program, const QStringList& arguments,
                         const QString& workingFolder = {});

// The Free Pascal compiler, empty when it is not installed.
QString FreePascal();
// Compiles `folder`/`source` in Delphi mode into `folder`/`exe`; the compiler's
// output goes into `output`. True when the program was built.
bool CompileProgram(const std::string& folder, const std::string& source, const std::string& exe,
                    std::string& output);
