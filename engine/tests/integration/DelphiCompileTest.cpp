// Units of the Free Pascal sources that compile with "fpc -Mdelphi" as they
// are must still compile after formatting. The units are taken in a fixed
// order from the packages' sources (small ones, that format without error)
// until enough of them compile as they are.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestKit.h"
#include "ScannerCorpus.h"
#include "Utilities.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kUnits = 12;
constexpr std::uintmax_t kMaxUnitBytes = 40000;

// Compiles `unit` into `outputFolder`, finding include files and units in
// `includes` (the original's folder);
// true when fpc reports success.
bool Compiles(const std::string& unit, const std::string& includes,
              const std::string& outputFolder) {
    fs::create_directories(outputFolder);
    const std::string command = "fpc -Mdelphi -v0 -FE'" + outputFolder + "' -Fi'" + includes +
                                "' -Fu'" + includes + "' '" + unit + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsUnitSource(const std::string& file) {
    std::error_code error;
    const std::string lower = LowerCase(file);
    return lower.find("/packages/") != std::string::npos &&
           lower.find("/src/") != std::string::npos &&
           (lower.ends_with(".pas") || lower.ends_with(".pp")) &&
           fs::file_size(file, error) < kMaxUnitBytes &&
           ReadTextFile(file).find("unit ") != std::string::npos;
}

TEST(DelphiCompile, FormattedUnitsStillCompile) {
    if (std::system("fpc -iV > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed.";
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
    std::size_t checked = 0;
    for (const std::string& file : ListPascalSources(root)) {
        if (checked == kUnits) break;
        if (!IsUnitSource(file)) continue;
        TTempFolder folder;
        TScopedDictionary dictionary;
        const std::string includes = fs::path(file).parent_path().string();
        if (!Compiles(file, includes, folder / "before")) continue;
        InitScannerGlobals(folder.Path());
        TPasPPrint engine;
        TRecordingWarningList warnings;
        UseMainEngineLayout(engine, warnings);
        engine.SetFileName(file);
        if (!engine.ParserExecute()) continue;
        ++checked;
        EXPECT_TRUE(Compiles(engine.OutFile, includes, folder / "after"))
            << file << " no longer compiles after formatting";
    }
    std::printf("%zu units compiled before and after formatting\n", checked);
    EXPECT_EQ(checked, kUnits) << "too few units of the sources compile as they are";
}

}  // namespace
