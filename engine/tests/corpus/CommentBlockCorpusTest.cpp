// Writes the generated comment blocks (file header and a block per routine,
// every item of the comment order) into a few real units of the Free Pascal
// sources. Every unit that formats without error must do so with the blocks
// too, with the same code as without them, and a second run over the output must give the
// same text: the blocks are read back, kept and not duplicated.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Utilities.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kUnits = 12;
constexpr std::uintmax_t kMaxUnitBytes = 40000;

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

// The sources are only read: every output goes to the results folder, and the
// second run formats the first run's output there.
TEST(CommentBlockCorpus, RealUnitsTakeTheBlocksOnceAndKeepThem) {
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
    const TScopedValue<TCommentClock> clock(CommentBlockClock, FixedTime);
    TCorpusEngine run;
    TPasPPrint blocks;
    UseMainEngineLayout(blocks, run.Warnings);
    WithEveryBlock(blocks);
    ASSERT_FALSE(run.Engine.Options.OverwritePAS || blocks.Options.OverwritePAS);
    const auto noComment = [](const std::string&) { return false; };
    std::size_t checked = 0;
    for (const std::string& file : ListPascalSources(root)) {
        if (checked == kUnits) break;
        if (!IsSmallPackageUnit(file, kMaxUnitBytes)) continue;
        run.Engine.SetFileName(file);
        if (!run.Engine.ParserExecute()) continue;
        ++checked;
        SCOPED_TRACE(file);
        const std::vector<std::string> code = TokensOf(run.Engine.OutFile, noComment);
        blocks.SetFileName(file);
        ASSERT_TRUE(blocks.ParserExecute()) << run.Warnings.AllText();
        const std::string output = blocks.OutFile;
        ASSERT_NE(output, file);
        const std::string first = ReadTextFile(output);
        EXPECT_NE(first.find(CommentBlockStart), std::string::npos);
        EXPECT_EQ(TokensOf(output, noComment), code) << "the blocks change no code";
        // The output finds its include files beside the original.
        LibPath = fs::path(file).parent_path().string();
        blocks.SetFileName(output);
        ASSERT_TRUE(blocks.ParserExecute()) << run.Warnings.AllText();
        EXPECT_EQ(blocks.OutFile, output);
        EXPECT_EQ(ReadTextFile(output), first);
    }
    EXPECT_EQ(checked, kUnits) << "too few small units format without error";
}

}  // namespace
