// Real programs of the Free Pascal sources, profiled along the road of Build
// all & Run: each multi-unit program (classes and exceptions) is copied into
// a fresh folder, its units instrumented by the project manager with the real
// engine, the program built with the compile command (every unit again, the
// switches as the options dialog sets them) and the generated runtime unit,
// run, and its result file read, at block and at routine level, with the
// options dialog's default switches and with optimisation alone. Two oracles
// that share nothing with the code under test:
// - the original sources compiled by fpc directly with the same switches and
//   run on the same input: the instrumented program must print, exit and
//   write exactly what that plain program does;
// - gprof's call counts of the original sources compiled with -pg: every
//   routine that carries a probe must be entered as often as gprof counts.
// Skipped without the Free Pascal sources (fpc-source or WK_FPC_SOURCE) or
// gprof.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QProcess>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/ScannerCorpus.h"
#include "runs/BranchNameFile.h"
#include "runs/FindProgram.h"
#include "runs/ProfileFiles.h"
#include "runs/ProfileResultFile.h"
#include "runs/ProjectManager.h"
#include "runs/RunProcess.h"
#include "runs/tests/support/RunsTestSupport.h"
#include "shell/core/CompileCommand.h"

namespace fs = std::filesystem;

namespace {

// A program of the Free Pascal sources: its package folder, the program file
// there, and the arguments of its run ("{in}" and "{out}" name the input the
// test writes and the file the program writes).
struct TRealProgram {
    const char* Package;
    const char* Program;
    const char* Arguments;
    std::string (*Input)();
};

// JSON with nesting, escapes, numbers of each form and every literal.
std::string JsonInput() {
    std::string text = "{\"name\": \"real \\\"quoted\\\" \\u00e9\\n\", \"list\": [";
    for (int i = 0; i < 40; ++i)
        text += (i ? ", " : "") + std::string("{\"i\": ") + std::to_string(i * 37 - 500) +
                ", \"f\": " + std::to_string(i) + ".25e" + std::to_string(i % 5) +
                ", \"b\": " + (i % 3 ? "true" : "false") + ", \"n\": null, \"s\": [\"a" +
                std::to_string(i) + "\", []]}";
    return text + "], \"empty\": {}}";
}

// A 24-bit bitmap of 37 x 23 pixels (rows padded to four bytes).
std::string BitmapInput() {
    const int width = 37, height = 23, row = (width * 3 + 3) / 4 * 4;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 3; ++x)
            pixels += static_cast<char>((x * 7 + y * 3) % 256);
        pixels.append(static_cast<std::size_t>(row - width * 3), '\0');
    }
    std::string header(54, '\0');
    const auto put = [&header](std::size_t at, std::uint32_t value, int bytes) {
        for (int b = 0; b < bytes; ++b)
            header[at + static_cast<std::size_t>(b)] = static_cast<char>(value >> (8 * b));
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, static_cast<std::uint32_t>(54 + pixels.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<std::uint32_t>(pixels.size()), 4);
    return header + pixels;
}

// A unit of every kind of declaration the Pascal parser knows, with routine
// bodies of statements, exceptions and nested routines.
std::string PascalUnitInput() {
    std::string text =
        "unit sample;\n{$mode objfpc}{$H+}\ninterface\nuses SysUtils, Classes;\n"
        "type\n  TColour = (cRed, cGreen, cBlue);\n  TColours = set of TColour;\n"
        "  TCallback = procedure(Sender: TObject; Value: Integer) of object;\n"
        "  TPair = record\n    Key: string;\n    case Boolean of\n      True: (I: Int64);\n"
        "      False: (D: Double);\n  end;\n";
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        text +=
            "  TItem" + n + " = class(" + (i ? "TItem" + std::to_string(i - 1) : "TObject") +
            ")\n  private\n    FValue" + n + ": array[0.." + std::to_string(i + 2) +
            "] of TPair;\n    FOn" + n + ": TCallback;\n    function Get" + n +
            "(Index: Integer): Int64;\n  public\n    constructor Create(const AName: string = '" +
            n + "');\n    procedure Work" + n +
            "(A: Integer; var B: string; out C: Double); virtual;\n"
            "    property Value" +
            n + "[Index: Integer]: Int64 read Get" + n +
            "; default;\n"
            "    property On" +
            n + ": TCallback read FOn" + n + " write FOn" + n + ";\n  end;\n";
    }
    text +=
        "const\n  Limits: array[TColour] of Integer = (1, 2 * 3, 4 shl 2);\n"
        "  Mask = [cRed, cBlue];\n\nfunction Total(const Values: array of Integer): Int64;\n"
        "\nimplementation\n\n";
    for (int i = 0; i < 30; ++i) {
        const std::string n = std::to_string(i);
        text += "constructor TItem" + n +
                ".Create(const AName: string);\nbegin\n  inherited Create;\n"
                "  if AName = '' then\n    raise EArgumentException.Create('empty');\nend;\n\n"
                "function TItem" +
                n + ".Get" + n +
                "(Index: Integer): Int64;\nbegin\n"
                "  Result := FValue" +
                n + "[Index mod " + std::to_string(i + 3) +
                "].I;\nend;\n\n"
                "procedure TItem" +
                n + ".Work" + n +
                "(A: Integer; var B: string; out C: Double);\n"
                "  procedure Inner;\n  begin\n    B := B + IntToStr(A);\n  end;\n"
                "begin\n  try\n    Inner;\n    C := A / " +
                n +
                ".5;\n  except\n"
                "    on E: Exception do\n      C := -1;\n  end;\nend;\n\n";
    }
    return text +
           "function Total(const Values: array of Integer): Int64;\nvar\n  V: Integer;\n"
           "begin\n  Result := 0;\n  for V in Values do\n    Inc(Result, V);\nend;\n\nend.\n";
}

const TRealProgram kPrograms[] = {
    {"fcl-json", "j2y.pp", "{in} {out}", JsonInput},
    {"fcl-image", "imgconv.pp", "B {in} P {out}", BitmapInput},
    // Units named without their files and kept as ".pp" files, not all of
    // which the engine instruments.
    {"fcl-passrc", "pasrewrite.pp", "-i {in} -o {out} --no-implementation", PascalUnitInput},
};

// The letters of the switches that the options dialog's default button sets.
std::string DefaultSwitchLetters() {
    std::string letters;
    for (const TCompilerOption& option : CompilerOptions)
        if (option.Default) letters += option.Letter;
    return letters;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Stem(const TRealProgram& program) {
    return fs::path(program.Program).stem().string();
}

// The program and its package's sources in `folder`, the program as a
// project file.
fs::path CopyProgram(const std::string& root, const TRealProgram& program, const fs::path& folder) {
    const fs::path package = fs::path(root) / "packages" / program.Package;
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(package / "src"))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
    const fs::path project = folder / (Stem(program) + ".dpr");
    fs::copy_file(package / "examples" / program.Program, project);
    WriteAll(folder / "input", program.Input());
    return project;
}

std::vector<std::string> Arguments(const TRealProgram& program, const fs::path& folder) {
    std::vector<std::string> words;
    std::istringstream text(program.Arguments);
    for (std::string word; text >> word;)
        words.push_back(word == "{in}"    ? (folder / "input").string()
                        : word == "{out}" ? (folder / "output").string()
                                          : word);
    return words;
}

// What a run left: its exit code, what it printed and the file it wrote.
struct TRunResult {
    int ExitCode = -1;
    std::string Printed;
    std::string Written;
};

// Runs the program on its input, its output captured as the run command does.
TRunResult RunProgram(const fs::path& exe, const TRealProgram& program, const fs::path& folder) {
    QStringList arguments;
    for (const std::string& word : Arguments(program, folder))
        arguments << QString::fromStdString(word);
    const TCapturedRun captured = RunCaptured(QString::fromStdString(exe.string()), arguments,
                                              QString::fromStdString(folder.string()));
    return {captured.ExitCode, captured.Output, ReadAll(folder / "output")};
}

// Compiles the program in `folder` with fpc directly (the plain oracle) into
// "plain"; the units it compiled from the folder go into `units`.
bool CompilePlain(const fs::path& project, const std::vector<std::string>& options,
                  std::vector<std::string>* units = nullptr) {
    const fs::path folder = project.parent_path();
    fs::create_directories(folder / "units");
    QStringList arguments{"-Mdelphi", "-B",
                          "-FU" + QString::fromStdString((folder / "units").string()),
                          "-o" + QString::fromStdString((folder / "plain").string())};
    for (const std::string& option : options)
        arguments << QString::fromStdString(option);
    arguments << QString::fromStdString(project.string());
    QProcess fpc;
    fpc.setWorkingDirectory(QString::fromStdString(folder.string()));
    fpc.setProcessChannelMode(QProcess::MergedChannels);
    fpc.start("fpc", arguments);
    if (!fpc.waitForFinished(600000) || fpc.exitCode() != 0) return false;
    std::istringstream lines(fpc.readAll().toStdString());
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("Compiling ")) continue;
        const fs::path file = folder / line.substr(10);
        if (units && fs::exists(file) && file != project) units->push_back(file.string());
    }
    return true;
}

// The fpc options that the compile command passes for the switch letters on.
std::vector<std::string> FpcSwitches(const std::string& letters) {
    static const std::map<char, std::pair<const char*, const char*>> kOptions = {
        {'O', {"-O2", "-O-"}},  {'R', {"-Cr", "-Cr-"}}, {'I', {"-Ci", "-Ci-"}},
        {'Q', {"-Co", "-Co-"}}, {'C', {"-Sa", "-Sa-"}}, {'D', {"-g", "-g-"}},
        {'T', {"-Sy", "-Sy-"}}, {'H', {"-Sh", "-Sh-"}}, {'J', {"-Sj", "-Sj-"}}};
    std::vector<std::string> options;
    for (const auto& [letter, option] : kOptions)
        options.push_back(letters.find(letter) != std::string::npos ? option.first : option.second);
    return options;
}

// A routine as gprof and the branch-name file both name it: the unit and
// "CLASS.METHOD" or "ROUTINE", in upper case.
using TRoutineKey = std::pair<std::string, std::string>;

// gprof's calls per routine (overloads summed); routines that hold nested
// routines, and those, go into `nested` (their probes share names).
std::map<TRoutineKey, long long> GprofCalls(const std::string& graph,
                                            std::set<TRoutineKey>& nested) {
    std::map<TRoutineKey, long long> calls;
    const std::regex primary(R"(^\[\d+\]\s+\S+\s+\S+\s+\S+\s+(\d+)(?:\+(\d+))?\s+(\S+))");
    const std::regex method(R"(^(\w+)\$_\$(\w+?)_\$_$)");
    std::istringstream lines(graph);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (!std::regex_search(line, match, primary)) continue;
        const std::string symbol = match[3];
        const std::size_t split = symbol.rfind("_$$_");
        if (split == std::string::npos) continue;
        const std::string prefix = symbol.substr(0, split);
        std::string name = symbol.substr(split + 4);
        name = name.substr(0, name.find('$'));
        if (name.empty() || name != UpperCase(name)) continue;  // init$, finalize$
        TRoutineKey key;
        std::smatch parts;
        if (prefix.find('$') == std::string::npos) {
            key = {prefix, name};
        } else if (std::regex_match(prefix, parts, method)) {
            key = {parts[1], parts[2].str() + "." + name};
        } else {
            // A nested routine: its own and its parent's probes are not told apart.
            const std::string unit = prefix.substr(0, prefix.find('$'));
            std::string parent = prefix.substr(prefix.find("$_$") + 3);
            const std::size_t methodSplit = parent.find("_$_");
            if (methodSplit != std::string::npos)
                parent = parent.substr(0, methodSplit) + "." + parent.substr(methodSplit + 3);
            nested.insert({unit, parent.substr(0, parent.find('$'))});
            nested.insert({unit, name});
            continue;
        }
        calls[key] += std::stoll(match[1]) + (match[2].matched ? std::stoll(match[2]) : 0);
    }
    return calls;
}

// What a unit's text tells about its routines, read line by line: the bare
// names of routines declared inline (gprof sees no call of an inlined one)
// and the routines implemented more than once (overloads, which one run of
// block-level branches may hold several of).
struct TUnitRoutines {
    std::set<std::string> Inline;
    std::set<std::string> Overloaded;
};

TUnitRoutines ScanRoutines(const std::string& text) {
    const std::regex heading(
        R"(^\s*(?:class\s+)?(?:function|procedure|constructor|destructor|operator)\s+([\w.]+))",
        std::regex::icase);
    TUnitRoutines routines;
    std::map<std::string, int> implemented;
    bool implementation = false;
    std::istringstream lines(text);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        const std::string upper = UpperCase(line);
        if (upper.find("IMPLEMENTATION") == 0) implementation = true;
        if (!std::regex_search(line, match, heading)) continue;
        const std::string name = UpperCase(match[1].str());
        if (std::regex_search(upper, std::regex(R"(\bINLINE\b)")))
            routines.Inline.insert(name.substr(name.rfind('.') + 1));
        if (implementation && ++implemented[name] == 2) routines.Overloaded.insert(name);
    }
    return routines;
}

// Routines whose count gprof and the probes cannot both give: section
// blocks, nested routines and their parents, inline routines, and at block
// level overloads.
bool Comparable(const TRoutineKey& routine, const std::set<TRoutineKey>& nested,
                const std::map<std::string, TUnitRoutines>& units, int level) {
    const std::string& name = routine.second;
    if (name == "INITIALIZATION" || name == "FINALIZATION" || name == "(UNIT-INIT)") return false;
    if (nested.count(routine)) return false;
    const auto unit = units.find(routine.first);
    if (unit == units.end()) return true;
    if (unit->second.Inline.count(name.substr(name.rfind('.') + 1))) return false;
    return level == 1 || !unit->second.Overloaded.count(name);
}

class RealProgramsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (FreePascal().isEmpty()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
        root = FpcSourceRoot();
        if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
        if (FindProgram("gprof").isEmpty()) GTEST_SKIP() << "gprof is not installed";
        savedSwitches = GetOnOptionLetters();
        engine.Options.OverwritePAS = true;
    }
    void TearDown() override { SetCompilerOptionFlags(savedSwitches); }

    fs::path Folder(const std::string& name) const { return fs::path(temp.Path()) / name; }

    // gprof's calls of the original program, built without optimisation or
    // inlining, so that each call in the source is one call.
    std::map<TRoutineKey, long long> CountCalls(const TRealProgram& program,
                                                std::set<TRoutineKey>& nested) {
        const fs::path folder = Folder(Stem(program) + "-gprof");
        const fs::path project = CopyProgram(root, program, folder);
        EXPECT_TRUE(CompilePlain(project, {"-O-", "-Si-", "-pg"}));
        EXPECT_EQ(RunProgram(folder / "plain", program, folder).ExitCode, 0);
        QProcess gprof;
        gprof.setWorkingDirectory(QString::fromStdString(folder.string()));
        gprof.start("gprof", {"-b", "-q", QString::fromStdString((folder / "plain").string()),
                              QString::fromStdString((folder / "gmon.out").string())});
        EXPECT_TRUE(gprof.waitForFinished(600000));
        return GprofCalls(gprof.readAllStandardOutput().toStdString(), nested);
    }

    // Build all & Run's road: every unit instrumented by the project manager,
    // the program compiled again whole by the compile command with the
    // switches set, run in its folder after the old result files went.
    TRunResult InstrumentBuildAndRun(const fs::path& dpr, const std::vector<std::string>& units,
                                     const TRealProgram& program, TProjectManager& manager) {
        manager.OpenProject(dpr.string(), units, false);
        manager.SelectAll();
        manager.ProcessSelected(tia_instrument);
        const fs::path folder = dpr.parent_path();
        const TCompileCommand command = MakeCompileCommand(
            {dpr.string(), "", "", "", folder.string() + "/", dpr.string(), true});
        fs::create_directories(command.UnitFolder);
        TRunProcess fpc;
        std::string compilerLines;
        fpc.OnRedirectChar = [&compilerLines](char ch) { compilerLines += ch; };
        fpc.Program = FreePascal();
        for (const std::string& argument : command.Arguments)
            fpc.Arguments << QString::fromStdString(argument);
        fpc.WorkingFolder = QString::fromStdString(command.WorkingFolder);
        fpc.Execute();
        EXPECT_TRUE(fs::exists(command.ResultFile)) << compilerLines;
        DeleteProfileFiles(folder.string());
        return RunProgram(command.ResultFile, program, folder);
    }

    // The entries of each probed routine: per unit of the project manager's
    // list, per branch name. At routine level every branch is an entry; at
    // block level a routine's entry is the first of the run of consecutive
    // branches that carry its name.
    static std::map<TRoutineKey, long long> ProbedEntries(const fs::path& folder,
                                                          const TProjectManager& manager,
                                                          const TProfileResult& result, int level) {
        TBranchNameFile names;
        EXPECT_TRUE(names.Open((folder / "__n_.qv").string()));
        std::map<TRoutineKey, long long> entries;
        for (const TProjectRow& row : manager.Rows) {
            if (row.Module.FirstBranch < 1) continue;
            const std::string unit = UpperCase(fs::path(row.Module.ModuleFile).stem().string());
            std::string previous;
            for (std::int32_t branch = row.Module.FirstBranch; branch <= row.Module.LastBranch;
                 ++branch) {
                const std::string name = UpperCase(names.RoutineName(branch));
                long long& count = entries[{unit, name}];
                if (level == 1 || name != previous)
                    for (const TProfileThread& thread : result.Threads)
                        count += thread.Branches.at(static_cast<std::size_t>(branch - 1)).Hits;
                previous = name;
            }
        }
        return entries;
    }

    TTempFolder temp;
    std::string root;
    std::string savedSwitches;
    TPasPPrint engine;
};

TEST_F(RealProgramsTest, InstrumentedProgramsComputeWhatThePlainOnesDoAndCountEveryEntry) {
    // The options dialog's default switches, and optimisation alone.
    const std::string defaultSwitches = DefaultSwitchLetters();
    for (const TRealProgram& program : kPrograms) {
        std::set<TRoutineKey> nested;
        const std::map<TRoutineKey, long long> calls = CountCalls(program, nested);
        ASSERT_FALSE(calls.empty()) << program.Program;
        for (const std::string& switches : {defaultSwitches, std::string("O")}) {
            const fs::path plainFolder = Folder(Stem(program) + "-plain-" + switches);
            const fs::path plainProject = CopyProgram(root, program, plainFolder);
            std::vector<std::string> units;
            ASSERT_TRUE(CompilePlain(plainProject, FpcSwitches(switches), &units))
                << program.Program;
            const TRunResult plain = RunProgram(plainFolder / "plain", program, plainFolder);
            ASSERT_EQ(plain.ExitCode, 0) << program.Program << plain.Printed;
            ASSERT_FALSE(plain.Written.empty()) << program.Program;
            ASSERT_GT(units.size(), 2u) << program.Program;
            std::map<std::string, TUnitRoutines> scanned;
            for (const std::string& unit : units)
                scanned[UpperCase(fs::path(unit).stem().string())] = ScanRoutines(ReadAll(unit));

            for (const int level : {0, 1}) {
                SCOPED_TRACE(std::string(program.Program) + ", switches \"" + switches +
                             "\", InstrumentType " + std::to_string(level));
                const fs::path folder =
                    Folder(Stem(program) + "-" + switches + "-" + std::to_string(level));
                const fs::path dpr = CopyProgram(root, program, folder);
                std::vector<std::string> copies;
                for (const std::string& unit : units)
                    copies.push_back((folder / fs::path(unit).filename()).string());
                SetCompilerOptionFlags(switches);
                engine.Options.InstrumentType = static_cast<std::uint8_t>(level);
                TProjectManager manager{engine};
                const TRunResult run = InstrumentBuildAndRun(dpr, copies, program, manager);
                EXPECT_EQ(run.ExitCode, plain.ExitCode);
                EXPECT_EQ(run.Printed, plain.Printed);
                EXPECT_EQ(run.Written, plain.Written);

                TProfileResult result;
                ASSERT_EQ(ReadProfileResultFile(ProfileFileName(folder.string(), 1), result),
                          TProfileReadStatus::Read);
                int compared = 0;
                for (const auto& [routine, entries] :
                     ProbedEntries(folder, manager, result, level)) {
                    if (!Comparable(routine, nested, scanned, level)) continue;
                    const auto counted = calls.find(routine);
                    EXPECT_EQ(entries, counted == calls.end() ? 0 : counted->second)
                        << routine.first << " " << routine.second;
                    compared += entries > 0;
                }
                EXPECT_GT(compared, 10) << "routines entered and compared";
            }
        }
    }
}

}  // namespace
