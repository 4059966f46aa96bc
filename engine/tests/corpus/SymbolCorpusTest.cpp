// Runs the scope check (with every built-in code pattern) over a few units of
// the Free Pascal sources that use one another, parsed in the order of their
// uses, so that later units read the symbol files of earlier ones; then the
// table-usage scan and the uses scanner over each. No run may fail, and every
// symbol file written must read back whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Utilities.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/analyses/UsesScanner.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/symbols/SymbolFile.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

// Units of the sources, each after the units it uses.
const char* const kUnits[] = {
    "packages/fcl-base/src/ascii85.pp",     "packages/fcl-base/src/avl_tree.pp",
    "packages/fcl-base/src/base64.pp",      "packages/fcl-base/src/blowfish.pp",
    "packages/fcl-base/src/cachecls.pp",    "packages/fcl-base/src/csvreadwrite.pp",
    "packages/fcl-base/src/csvdocument.pp", "packages/fcl-base/src/eventlog.pp",
    "packages/fcl-base/src/fptemplate.pp",  "packages/fcl-base/src/fptimer.pp",
    "packages/fcl-base/src/gettext.pp",     "packages/fcl-base/src/idea.pp",
    "packages/fcl-base/src/inicol.pp",      "packages/fcl-base/src/iostream.pp",
    "packages/fcl-base/src/maskutils.pp",   "packages/fcl-base/src/nullstream.pp",
    "packages/fcl-base/src/pooledmm.pp",    "packages/fcl-base/src/streamcoll.pp",
    "packages/fcl-base/src/streamio.pp",    "packages/fcl-base/src/uriparser.pp",
    "packages/fcl-base/src/wformat.pp",     "packages/fcl-base/src/whtml.pp",
    "packages/fcl-base/src/wtex.pp",        "packages/fcl-base/src/singleinstance.pp",
    "packages/fcl-base/src/rttiutils.pp",
};

}  // namespace

TEST(SymbolCorpus, TheScopeCheckRunsOverRealUnits) {
    const std::string root = FpcSourceRoot();
    if (root.empty())
        GTEST_SKIP() << "No Free Pascal sources: install the Debian package fpc-source or set "
                        "WK_FPC_SOURCE to their folder.";
    TTempFolder folder;
    TScopedDictionary dictionary;
    TScopedMessageSink messages;
    InitScannerGlobals(folder.Path());
    const TScopedValue<std::vector<std::string>> allRules(AllRules);
    const TScopedValue<std::vector<std::string>> enabledRules(EnabledRules);
    UseBuiltInRules();
    for (const char* unit : kUnits) {
        SCOPED_TRACE(unit);
        const std::string source = fs::path(root) / unit;
        if (!FileExists(source)) continue;
        // Copied, so that the unit is checked in place and its symbol file lies beside it.
        const std::string copy = folder / fs::path(unit).filename().string();
        fs::copy_file(source, copy);
        TPasPPrint engine;
        TRecordingWarningList warnings;
        UseMainEngineLayout(engine, warnings);
        engine.Options.OverwritePAS = true;
        engine.InstrumentAction = tia_checkscope;
        engine.Anomalies.set();
        engine.SetFileName(copy);
        EXPECT_TRUE(engine.ParserExecute()) << warnings.AllText();
        auto read = TSymbolBlock::CreateRoot(TSymbolBlockKind::Unknown, {}, {});
        EXPECT_TRUE(ReadSymbolFile(*read, fs::path(copy).replace_extension(".wks").string()));
        EXPECT_EQ(read->Kind, TSymbolBlockKind::Unit);

        engine.InstrumentAction = tia_dbreport;
        EXPECT_TRUE(engine.ParserExecute()) << warnings.AllText();
        TUsesScanner uses;
        uses.FileName = copy;
        uses.Scan(2);
        EXPECT_EQ(uses.InterFaceUnits.empty() && uses.ImplementationUnits.empty(),
                  engine.UsedUnits.empty());
    }
    EXPECT_EQ(messages.Messages, std::vector<std::string>{});
}
