// How the profile import scales: 3 result files of 8 threads with 50,000
// branches each, owned by 500 units. Prints the time of the import with its
// totals (goal: at most 2 s), of the detail list of the whole project with all
// threads merged (goal: at most 1 s), and of a coverage evaluation per branch
// at 5,000 and at 50,000 branches (goal: the larger at most 1.5 times slower
// per branch).
//
// Usage: profile_import [branches]   (default 50000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <QCoreApplication>

#include "runs/Coverage.h"
#include "runs/ProfileDetail.h"
#include "runs/ProfileFiles.h"
#include "runs/ProfileTree.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

constexpr int kUnits = 500;
constexpr int kFiles = 3;
constexpr int kThreads = 8;

// `branches` spread evenly over the units.
class TEvenOwners : public IBranchOwners {
  public:
    explicit TEvenOwners(std::int32_t branches) : perUnit_(std::max(1, branches / kUnits)) {}
    std::optional<std::string> UnitOfBranch(std::int32_t branch, int&) override {
        return "Unit" + std::to_string(std::min(kUnits - 1, (branch - 1) / perUnit_)) + ".pas";
    }

  private:
    std::int32_t perUnit_;
};

class TSilent : public IProfileReadReport {
  public:
    void ShowReadError(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TFixture {
    TTempFolder folder;
    std::vector<std::string> files;
    std::string names;
};

void WriteFixture(TFixture& fixture, std::int32_t branches) {
    std::vector<std::string> routines;
    for (std::int32_t b = 1; b <= branches; ++b)
        routines.push_back("Routine" + std::to_string((b - 1) / 10));
    fixture.names = fixture.folder.File(kBranchNameFile);
    WriteBytes(fixture.names, BranchNameBytes(routines));
    for (int f = 1; f <= kFiles; ++f) {
        TProfileResult result;
        result.MaxHit = branches;
        result.ProgramPath = fixture.folder.File("demo.exe");
        for (int t = 0; t < kThreads; ++t) {
            TProfileThread thread{1000 + t, t, 1, 1000 + t, {}};
            thread.Branches.reserve(branches);
            for (std::int32_t b = 1; b <= branches; ++b)
                thread.Branches.push_back({(b * (t + f)) % 7, (b + t) % 13, 0, 0});
            result.Threads.push_back(std::move(thread));
        }
        fixture.files.push_back(ProfileFileName(fixture.folder.Path(), f));
        WriteBytes(fixture.files.back(), ProfileFileBytes(result));
    }
}

// Seconds per branch of one coverage evaluation over `branches`.
double CoveragePerBranch(std::int32_t branches) {
    TFixture fixture;
    WriteFixture(fixture, branches);
    TEvenOwners owners(branches);
    TSilent silent;
    TProfileData data;
    data.Import(fixture.files, fixture.names, owners, silent);
    TCoverage coverage;
    const double seconds =
        Seconds([&] { coverage.AddCoverageResults(branches, data, fixture.names, owners); });
    return seconds / branches;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::int32_t branches = argc > 1 ? std::atoi(argv[1]) : 50000;
    TFixture fixture;
    WriteFixture(fixture, branches);
    TEvenOwners owners(branches);
    TSilent silent;
    TProfileData data;
    TProfileTree tree;
    const double import = Seconds([&] {
        data.Import(fixture.files, fixture.names, owners, silent);
        tree = BuildProfileTree("demo.dpr", data.Entries());
    });
    TDetailList detail;
    const double fill = Seconds([&] { detail = FillDetail(data.Entries(), TDetailQuery{}); });
    std::printf("%d files x %d threads x %d branches, %d units: %zu entries\n", kFiles, kThreads,
                branches, kUnits, data.Entries().size());
    std::printf("import with totals: %.3f s (goal: at most 2 s)\n", import);
    std::printf("root detail list, all threads: %zu rows in %.3f s (goal: at most 1 s)\n",
                detail.Rows.size(), fill);
    const double small = CoveragePerBranch(branches / 10);
    const double large = CoveragePerBranch(branches);
    std::printf(
        "coverage evaluation: %.3f us per branch at %d, %.3f us at %d: ratio %.2f (goal: at most "
        "1.5)\n",
        small * 1e6, branches / 10, large * 1e6, branches, large / small);
    return 0;
}
