// Extracts the string literals of a few real units of the Free Pascal sources
// into one language data module, unit after unit as the project manager does.
// Every unit that formats without error must extract without error, the
// module must read back with every key it was given, and extracting the same
// unit again against the grown module must give the same text (each literal
// keeps its key).

#include <gtest/gtest.h>

#include <string>

#include "engine/Utilities.h"
#include "engine/analyses/LanguageModule.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

constexpr std::size_t kUnits = 8;
constexpr std::uintmax_t kMaxUnitBytes = 30000;

bool IsSmallUnitWithStrings(const std::string& file) {
    return IsSmallPackageUnit(file, kMaxUnitBytes) &&
           ReadTextFile(file).find('\'') != std::string::npos;
}

// Runs `action` over `file`; the output text, or "" after an error.
std::string RunAction(TPasPPrint& engine, const std::string& file, TIA action) {
    engine.InstrumentAction = action;
    engine.SetFileName(file);
    return engine.ParserExecute() ? ReadTextFile(engine.OutFile) : std::string();
}

TEST(StringExtractionCorpus, RealUnitsExtractIntoOneModule) {
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
    TCorpusEngine run;
    TPasPPrint& engine = run.Engine;
    const TTempFolder& folder = run.Folder;
    const TRecordingWarningList& warnings = run.Warnings;
    engine.StringsModuleFile = folder / "DMPStrings.dfm";
    std::size_t extracted = 0;
    for (const std::string& file : ListPascalSources(root)) {
        if (extracted == kUnits) break;
        if (!IsSmallUnitWithStrings(file) || RunAction(engine, file, tia_nothing).empty()) continue;
        ++extracted;
        const std::string first = RunAction(engine, file, tia_multilang);
        ASSERT_FALSE(first.empty()) << file << "\n" << warnings.AllText();
        const std::size_t keys = TLanguageModule::Read(engine.StringsModuleFile).Words().size();
        EXPECT_EQ(RunAction(engine, file, tia_multilang), first) << file;
        EXPECT_EQ(TLanguageModule::Read(engine.StringsModuleFile).Words().size(), keys) << file;
    }
    EXPECT_EQ(extracted, kUnits) << "too few small units format without error";
    std::printf("%zu units, %zu keys\n", extracted,
                TLanguageModule::Read(engine.StringsModuleFile).Words().size());
}

}  // namespace
