/*
 * Builds the inputs the runs tests feed to the code under test: files written byte for byte,
 * fixture paths, result files and branch-name files assembled in memory, and child runs whose
 * output is collected. RunCaptured drives the process runner and is reused by CompileProgram to
 * run the Free Pascal compiler.
 */
#include "runs/tests/support/RunsTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "runs/FindProgram.h"
#include "runs/RunProcess.h"

namespace {

// Appends the value as four bytes, low byte first, and negative values go through their
// two's-complement form. For example, 258 gives 02 01 00 00 and -1 gives FF FF FF FF.
void PutInt(std::string& bytes, std::int32_t value) {
    const auto raw = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((raw >> shift) & 0xFF);
}

}  // namespace

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    // The check comes after the write, so a failure to open the file or to write to it throws.
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void CopyProfProject(const TTempFolder& folder) {
    for (const char* file : {"ProfProject.dpr", "Work.pas", "Workers.pas"})
        std::filesystem::copy_file(Fixture(std::string("ProfProject/") + file), folder.File(file));
}

std::string Fixture(const std::string& name) {
    return std::string(WK_RUNS_FIXTURES) + "/" + name;
}

QString TestChild() {
    return QStringLiteral(WK_RUNS_TEST_CHILD);
}

std::string ProfileFileBytes(const TProfileResult& result) {
    // The header is three tag/value pairs, except that the program-path tag is followed by the
    // path's length, its bytes and the date. Each thread then has four tag/value pairs, four
    // integers per branch, and a closing WK_BREAK.
    std::string bytes;
    PutInt(bytes, WK_THREADS);
    PutInt(bytes, static_cast<std::int32_t>(result.Threads.size()));
    PutInt(bytes, WK_MAXHIT);
    PutInt(bytes, result.MaxHit);
    PutInt(bytes, WK_EXE_ID);
    PutInt(bytes, static_cast<std::int32_t>(result.ProgramPath.size()));
    bytes += result.ProgramPath;
    PutInt(bytes, result.ProgramDate);
    for (const TProfileThread& thread : result.Threads) {
        for (const std::int32_t value : {WK_ID, thread.ThreadId, WK_START, thread.StartTime,
                                         WK_BRANCH, thread.FirstBranch, WK_END, thread.EndTime})
            PutInt(bytes, value);
        for (const TBranchCounts& branch : thread.Branches)
            for (const std::int32_t value :
                 {branch.Hits, branch.Time, branch.Excepts, branch.ExceptTarget})
                PutInt(bytes, value);
        PutInt(bytes, WK_BREAK);
    }
    return bytes;
}

std::string BranchNameBytes(const std::vector<std::string>& names) {
    std::string bytes;
    for (const std::string& name : names) {
        // Each record is 96 bytes plus CRLF. A shorter name is ended by a NUL and padded with
        // spaces, so "A" gives 'A', NUL and 94 spaces. A name of 96 characters or more is cut to
        // 96 and has no NUL.
        std::string record = name.substr(0, 96);
        if (record.size() < 96) record += '\0';
        record.resize(96, ' ');
        bytes += record + "\r\n";
    }
    return bytes;
}

TCapturedRun RunCaptured(const QString& program, const QStringList& arguments,
                         const QString& workingFolder) {
    TRunProcess runner;
    TCapturedRun run;
    runner.OnRedirectChar = [&run](char ch) { run.Output += ch; };
    runner.Program = program;
    runner.Arguments = arguments;
    runner.WorkingFolder = workingFolder;
    run.Started = runner.Execute();
    // Read even when the start failed, so a run that never started keeps the runner's exit code.
    run.ExitCode = runner.ExitCode();
    run.ProcessId = runner.ProcessId();
    return run;
}

QString FreePascal() {
    return FindProgram(QStringLiteral("fpc"));
}

bool CompileProgram(const std::string& folder, const std::string& source, const std::string& exe,
                    std::string& output) {
    const QString where = QString::fromStdString(folder);
    const TCapturedRun run = RunCaptured(
        QStringLiteral("fpc"),
        {QStringLiteral("-Mdelphi"), QStringLiteral("-Fu") + where, QStringLiteral("-FU") + where,
         QStringLiteral("-o") + where + "/" + QString::fromStdString(exe),
         where + "/" + QString::fromStdString(source)},
        where);
    output = run.Output;
    // True only when the compiler started and exited with 0. The compiler's output is kept either
    // way, for the caller to show.
    return run.Started && run.ExitCode == 0;
}
