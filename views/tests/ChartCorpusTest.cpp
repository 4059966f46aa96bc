// Builds the structure charts of a few real units of the Free Pascal sources
// with the real engine (action tia_structo) and checks that every chart is
// laid out: each block has a width, its children lie inside it (a sequence's
// stacked one below the other at its width), the hit test finds each plain
// statement, and each continuation chart names the line of the formatted
// file where its sequence starts. Units that the grammar refuses are
// skipped, counted and printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/EngineTestKit.h"
#include "views/ChartBoard.h"
#include "views/ChartBuilder.h"
#include "views/ChartTree.h"
#include "views/CompoundBlock.h"
#include "views/tests/ChartTestKit.h"
#include "views/tests/FakeChartCanvas.h"

namespace {

const char* const kUnits[] = {
    "packages/fcl-base/src/inifiles.pp",  "packages/fcl-base/src/contnrs.pp",
    "packages/fcl-base/src/base64.pp",    "packages/fcl-base/src/avl_tree.pp",
    "packages/fcl-base/src/custapp.pp",   "packages/fcl-base/src/uriparser.pp",
    "packages/fcl-base/src/maskutils.pp", "packages/fcl-base/src/csvreadwrite.pp",
};

// The first word of a text, in lower case.
std::string FirstWord(const std::string& text) {
    std::string word;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!word.empty())
            break;
    }
    return word;
}

// The word a statement's text starts with in the source.
std::string OpeningWord(const TNassiBlock& block) {
    switch (block.Kind()) {
        case TNassiKind::IfThen:
            return "if";
        case TNassiKind::While:
            return "while";
        case TNassiKind::For:
            return "for";
        case TNassiKind::Repeat:
            return "repeat";
        case TNassiKind::With:
            return "with";
        case TNassiKind::Try:
            return "try";
        case TNassiKind::Case:
            return "case";
        default:
            return FirstWord(block.Text());
    }
}

// A continuation chart "Line N" names the output line its sequence starts
// on: the first statement of the chart stands on that line or a few below it
// (after its label, "begin" and comments) in the formatted file. A name
// counted before the comment blocks were added lies tens of lines above.
constexpr std::size_t kStartLines = 12;
void ExpectContinuationsNameTheirLines(TChartBoard& board, const std::string& output,
                                       const std::string& unit) {
    std::vector<std::string> lines;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        lines.push_back(line);
    }
    for (std::size_t i = 0; i < board.ChartCount(); ++i) {
        const std::string& name = board.ChartName(i);
        if (name.rfind("Line ", 0) != 0) continue;
        const auto& children = board.Chart(i).Children();
        if (children.size() < 2) continue;  // the "** owned by: " link, then the sequence
        const std::string word = OpeningWord(*children[1]);
        if (word.empty()) continue;
        const std::size_t line = std::stoul(name.substr(5));
        bool found = false;
        for (std::size_t at = line; at < line + kStartLines && at <= lines.size() && !found; ++at)
            found = lines[at - 1].find(word) != std::string::npos;
        EXPECT_TRUE(found) << unit << ": chart " << name << " should start with " << word;
    }
}

// Every block below a container starts inside it and has a width; a plain
// statement is what the hit test finds at its own top-left corner or below it.
void ExpectLaidOut(TCompoundBlock& root, const std::string& where) {
    ForEachBlock(root, [&](TNassiBlock& block) {
        EXPECT_GT(block.Width(), 0) << where << " line " << block.LineNumber();
        const TNassiBlock* container = block.Container();
        if (container) {
            EXPECT_GE(block.Left(), 0) << where << " line " << block.LineNumber();
            EXPECT_LT(block.Left(), container->Width()) << where << " line " << block.LineNumber();
        }
        if (const auto* sequence = dynamic_cast<const TCompoundBlock*>(&block)) {
            ExpectStacked(*sequence, where);
        }
        if (block.Kind() == TNassiKind::Plain && block.AbsTop() < root.Height() &&
            block.AbsLeft() < root.Width()) {
            const TNassiBlock* hit = BlockAt(root, block.AbsLeft(), block.AbsTop());
            EXPECT_NE(hit, nullptr) << where << " line " << block.LineNumber();
        }
    });
}

}  // namespace

TEST(ChartCorpus, ChartsOfRealUnitsBuildAndLayOut) {
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "no Free Pascal sources (fpc-source or WK_FPC_SOURCE)";
    int checked = 0;
    int refused = 0;
    int charts = 0;
    for (const char* unit : kUnits) {
        const std::string file = (std::filesystem::path(root) / unit).string();
        if (!std::filesystem::exists(file)) continue;
        TTempFolder folder;
        TScopedDictionary dictionary;
        InitScannerGlobals(folder.Path());
        TFakeChartCanvas canvas;
        TChartBoard board(canvas, 600);
        TChartBuilder builder(board);
        TPasPPrint engine;
        engine.InstrumentAction = tia_structo;
        engine.Charts = &builder;
        engine.SetFileName(file);
        if (!engine.ParserExecute()) {
            ++refused;
            std::printf("refused by the grammar: %s\n", unit);
            continue;
        }
        ++checked;
        ExpectContinuationsNameTheirLines(board, engine.OutputFileNow(), unit);
        EXPECT_GT(board.ChartCount(), 0u) << unit;
        for (std::size_t i = 0; i < board.ChartCount(); ++i)
            ExpectLaidOut(board.Chart(i), std::string(unit) + " " + board.ChartName(i));
        charts += static_cast<int>(board.ChartCount());
    }
    std::printf("%d units charted (%d charts), %d refused\n", checked, charts, refused);
    EXPECT_GT(checked, 0);
}
