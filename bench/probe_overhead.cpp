// What the probes of the runtime unit cost: builds one call-heavy Pascal
// program four ways (plain, probes at block level, probes at function level,
// plain with the compiler's -pg profiling), runs each several times and prints
// the median wall time, its ratio to the plain build and the nanoseconds per
// probe call. The hit counts of the routines' entry branches are checked
// against the call counts of gprof's call graph for the same program.
//
// Usage: probe_overhead [runs]   (default 5; needs fpc and gprof)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "runs/FindProgram.h"
#include "runs/ProfileFiles.h"
#include "runs/ProfileResultFile.h"
#include "runs/RunProcess.h"
#include "runs/RuntimeUnit.h"

namespace {

// "{U}" marks where the runtime unit enters the uses clause; "{R:Name}" and
// "{/R}" the entry and exit of a routine body; "{B}" and "{/B}" those of an
// inner block.
constexpr char kProgram[] = R"(program Calls;
uses
  {U}SysUtils;

function Add(a, b : Integer) : Integer;
begin
  {R:Add}
  Result := a + b
  {/R}
end;

function Fib(n : Integer) : Integer;
begin
  {R:Fib}
  if n < 2 then
  begin
    {B}
    Result := n
    {/B}
  end
  else
  begin
    {B}
    Result := Fib(n - 1) + Fib(n - 2)
    {/B}
  end
  {/R}
end;

procedure Loop(count : Integer);
var
  i, s : Integer;
begin
  {R:Loop}
  s := 0;
  for i := 1 to count do
  begin
    {B}
    s := Add(s, i) and $FFFF
    {/B}
  end;
  if s = -1 then
    WriteLn(s)
  {/R}
end;

begin
  Loop(10000000);
  WriteLn(Fib(30));
end.
)";

enum class TProbes { None, Function, Block };

struct TVariant {
    const char* name;
    TProbes probes;
    bool gprof;
};

const TVariant kVariants[] = {
    {"plain", TProbes::None, false},
    {"block level", TProbes::Block, false},
    {"function level", TProbes::Function, false},
    {"plain -pg", TProbes::None, true},
};

// The program with the probes of `probes`; `routines` receives the routine
// name of every entry branch (branch number -> name).
std::string Instrument(TProbes probes, std::map<int, std::string>& routines) {
    const std::regex marker(R"(\{(U|R:(\w+)|/R|B|/B)\})");
    std::string out;
    std::vector<int> open;
    int branch = 0;
    std::string rest = kProgram;
    std::smatch match;
    while (std::regex_search(rest, match, marker)) {
        out += match.prefix();
        const std::string kind = match[1];
        const bool inner = kind == "B" || kind == "/B";
        const bool wanted = probes == TProbes::Block || (probes == TProbes::Function && !inner);
        if (kind == "U" && probes != TProbes::None) {
            out += "_Instr_, ";
        } else if (wanted && (kind == "B" || kind.starts_with("R:"))) {
            open.push_back(++branch);
            if (!inner) routines[branch] = match[2];
            out += "__i_ (" + std::to_string(branch) + ");";
        } else if (wanted && kind.starts_with("/")) {
            out += ";__e_ (" + std::to_string(open.back()) + ");";
            open.pop_back();
        }
        rest = match.suffix();
    }
    return out + rest;
}

bool Run(const QString& program, const QStringList& arguments, const QString& folder,
         std::string* output = nullptr) {
    TRunProcess runner;
    std::string captured;
    runner.OnRedirectChar = [&captured](char ch) { captured += ch; };
    runner.Program = program;
    runner.Arguments = arguments;
    runner.WorkingFolder = folder;
    const bool ok = runner.Execute() && runner.ExitCode() == 0;
    if (!ok) std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), captured.c_str());
    if (output) *output = captured;
    return ok;
}

// The call counts of gprof's call graph by symbol ("1+242784" counts both parts).
std::map<std::string, long long> GprofCalls(const std::string& callGraph) {
    std::map<std::string, long long> calls;
    const std::regex primary(R"(^\[\d+\]\s+\S+\s+\S+\s+\S+\s+(\d+)(?:\+(\d+))?\s+(\S+))");
    std::istringstream lines(callGraph);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line))
        if (std::regex_search(line, match, primary))
            calls[match[3]] = std::stoll(match[1]) + (match[2].matched ? std::stoll(match[2]) : 0);
    return calls;
}

// gprof's count for a routine of the program, by its mangled symbol.
long long CallsOf(const std::map<std::string, long long>& calls, const std::string& routine) {
    const std::string key = "_$$_" + UpperCase(routine) + "$";
    for (const auto& [symbol, count] : calls)
        if (symbol.find(key) != std::string::npos) return count;
    return -1;
}

// One build measured: its median time and, from its last run, the entries of
// each routine (instrumented builds) or gprof's calls (the -pg build).
struct TMeasure {
    double medianMs = 0;
    long long probeCalls = 0;
    std::map<std::string, long long> routineCalls;
};

class TBench {
  public:
    explicit TBench(int runs) : runs_(runs), folder_(dir_.path()), where_(folder_.toStdString()) {}

    bool Measure(const TVariant& variant, TMeasure& measure) {
        std::map<int, std::string> routines;
        const QString stem = QStringLiteral("Calls%1").arg(static_cast<int>(&variant - kVariants));
        const QString source = folder_ + "/" + stem + ".dpr";
        const QString exe = folder_ + "/" + stem + ".exe";
        SafeWriteFile(source.toStdString(), Instrument(variant.probes, routines));
        WriteRuntimeUnit(where_, routines.empty() ? -1 : kMaxHit, 0);
        QStringList options{"-Mdelphi", "-B", "-O2", "-o" + exe, source};
        if (variant.gprof) options << "-pg";
        if (!Run("fpc", options, folder_)) return false;
        std::vector<double> times;
        for (int run = 0; run < runs_; ++run) {
            DeleteProfileFiles(where_);
            const auto start = std::chrono::steady_clock::now();
            if (!Run(exe, {}, folder_)) return false;
            const auto elapsed = std::chrono::steady_clock::now() - start;
            times.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
        }
        std::sort(times.begin(), times.end());
        measure.medianMs = times[times.size() / 2];
        return variant.gprof ? ReadGprof(exe, measure) : ReadHits(routines, measure);
    }

  private:
    static constexpr std::int32_t kMaxHit = 100;

    bool ReadHits(const std::map<int, std::string>& routines, TMeasure& measure) {
        if (routines.empty()) return true;
        TProfileResult result;
        if (ReadProfileResultFile(ProfileFileName(where_, 1), result) != TProfileReadStatus::Read)
            return false;
        for (const TProfileThread& thread : result.Threads)
            for (std::size_t index = 0; index < thread.Branches.size(); ++index) {
                measure.probeCalls += 2LL * thread.Branches[index].Hits;
                const auto routine = routines.find(static_cast<int>(index + 1));
                if (routine != routines.end())
                    measure.routineCalls[routine->second] += thread.Branches[index].Hits;
            }
        return true;
    }

    bool ReadGprof(const QString& exe, TMeasure& measure) {
        std::string graph;
        if (!Run("gprof", {"-b", "-q", exe, folder_ + "/gmon.out"}, folder_, &graph)) return false;
        const auto calls = GprofCalls(graph);
        std::map<int, std::string> routines;
        Instrument(TProbes::Function, routines);
        for (const auto& entry : routines)
            measure.routineCalls[entry.second] = CallsOf(calls, entry.second);
        return true;
    }

    int runs_;
    QTemporaryDir dir_;
    QString folder_;
    std::string where_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (FindProgram("fpc").isEmpty() || FindProgram("gprof").isEmpty()) {
        std::fprintf(stderr, "probe_overhead needs fpc and gprof\n");
        return 1;
    }
    TBench bench(runs);
    std::vector<TMeasure> measures(std::size(kVariants));
    for (std::size_t index = 0; index < measures.size(); ++index)
        if (!bench.Measure(kVariants[index], measures[index])) return 1;

    const double plainMs = measures[0].medianMs;
    std::printf("%d runs each\n%-16s %10s %8s %14s %10s\n", runs, "build", "median ms", "ratio",
                "probe calls", "ns/probe");
    for (std::size_t index = 0; index < measures.size(); ++index) {
        const TMeasure& m = measures[index];
        const double ns = m.probeCalls ? (m.medianMs - plainMs) * 1e6 / m.probeCalls : 0;
        std::printf("%-16s %10.1f %8.2f %14lld %10.2f\n", kVariants[index].name, m.medianMs,
                    m.medianMs / plainMs, m.probeCalls, ns);
    }
    std::printf("function level / -pg: %.2f (goal: at most 2)\n",
                measures[2].medianMs / measures[3].medianMs);

    bool agree = true;
    for (const auto& [routine, calls] : measures[3].routineCalls) {
        const long long block = measures[1].routineCalls[routine];
        const long long function = measures[2].routineCalls[routine];
        agree = agree && block == calls && function == calls;
        std::printf("%-5s gprof calls %lld, entry hits block level %lld, function level %lld%s\n",
                    routine.c_str(), calls, block, function,
                    block == calls && function == calls ? "" : "  MISMATCH");
    }
    return agree ? 0 : 1;
}
