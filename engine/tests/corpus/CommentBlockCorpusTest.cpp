// Writes the generated comment blocks (file header and a block per routine,
// every item of the comment order) into a few real units of the Free Pascal
// sources. Every unit that formats without error must do so with the blocks
// too, with the same code as without them, and a second run over the output must give the
// same text: the blocks are read back, kept and not duplicated.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CommentBlockText.h"
#include "EngineTestKit.h"
#include "ScannerCorpus.h"
#include "Utilities.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kUnits = 12;
constexpr std::uintmax_t kMaxUnitBytes = 40000;

bool IsSmallUnit(const std::string& file) {
    std::error_code error;
    const std::string lower = LowerCase(file);
    return (lower.ends_with(".pp") || lower.ends_with(".pas")) &&
           lower.find("/packages/") != std::string::npos &&
           fs::file_size(file, error) <= kMaxUnitBytes && !error &&
           ReadTextFile(file).find("unit ") != std::string::npos;
}

// Header, routine blocks with every item, and aligned declarations.
void WithEveryBlock(TPasPPrint& engine) {
    engine.Options.Header = engine.Options.FHeader = engine.Options.FuncInfo = true;
    engine.Options.ArrangeDecls = true;
    for (int item = fco_Function_Name; item < fco_Nothing; ++item)
        engine.Options.FunctionCommentOrder[static_cast<std::size_t>(item)] =
            static_cast<TFunctionCommentOptions>(item);
}

std::time_t FixedTime() {
    return 1700000000;
}

TEST(CommentBlockCorpus, RealUnitsTakeTheBlocksOnceAndKeepThem) {
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
    const TScopedValue<TCommentClock> clock(CommentBlockClock, FixedTime);
    TCorpusEngine run;
    TPasPPrint& engine = run.Engine;
    std::size_t checked = 0;
    for (const std::string& file : ListPascalSources(root)) {
        if (checked == kUnits) break;
        if (!IsSmallUnit(file)) continue;
        engine.SetFileName(file);
        if (!engine.ParserExecute()) continue;
        ++checked;
        SCOPED_TRACE(file);
        const std::string plain = engine.OutFile;
        WithEveryBlock(engine);
        const std::string copy = run.Folder / ("blocks/" + fs::path(file).filename().string());
        WriteTextFile(copy, ReadTextFile(file));
        // The copy finds its include files beside the original.
        LibPath = fs::path(file).parent_path().string();
        engine.Options.OverwritePAS = true;
        engine.SetFileName(copy);
        ASSERT_TRUE(engine.ParserExecute()) << run.Warnings.AllText();
        const std::string first = ReadTextFile(copy);
        EXPECT_NE(first.find(CommentBlockStart), std::string::npos);
        const auto noComment = [](const std::string&) { return false; };
        EXPECT_EQ(TokensOf(copy, noComment), TokensOf(plain, noComment))
            << "the blocks change no code";
        ASSERT_TRUE(engine.ParserExecute()) << run.Warnings.AllText();
        EXPECT_EQ(ReadTextFile(copy), first);
        UseMainEngineLayout(engine, run.Warnings);
    }
    EXPECT_EQ(checked, kUnits) << "too few small units format without error";
}

}  // namespace
