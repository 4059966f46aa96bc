// The engine component: options in the settings store, branch numbers, the
// stop question and the file name.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/PasPPrint.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// Checks TPasPPrint's behaviour apart from formatting: options loaded from and saved to a
// TMemorySettingsStore, the clamped first routine number, the values set at construction, the
// trace left by SetFileName, the stop question asked through an IProgressHost, and the grammar
// that parsing needs. Each test builds its own engine. The store and the progress host are
// attached by pointer before the calls that use them.
TEST(PasPPrint, LoadOptionsRecordsTheProgramAndReadsTheStoredValues) {
    TMemorySettingsStore store;
    store.WriteInteger("IndentSize", 7);
    TPasPPrint engine;
    engine.SettingsStore = &store;
    // Loaded records ProgramFile() under Installed and reads the options from the store attached
    // on the line before.
    engine.Loaded();
    EXPECT_EQ(store.ReadString("Installed"), ProgramFile());
    EXPECT_EQ(engine.Options.IndentSize, 7);
}

TEST(PasPPrint, OptionsAreSavedOnDestructionOnlyWhenPersisted) {
    TMemorySettingsStore store;
    {
        TPasPPrint sample;
        sample.SettingsStore = &store;
        sample.Options.IndentSize = 5;
    }
    // This engine leaves PersistOptions unset, so destruction writes nothing and the store stays
    // empty.
    EXPECT_TRUE(store.Values.empty()) << "a sample engine never writes the settings";
    {
        TPasPPrint mainEngine;
        mainEngine.SettingsStore = &store;
        mainEngine.PersistOptions = true;
        mainEngine.Options.IndentSize = 5;
    }
    EXPECT_EQ(store.ReadInteger("IndentSize"), 5);
    TEngineOptions reloaded;
    reloaded.Load(store);
    EXPECT_EQ(reloaded.IndentSize, 5);
    // Neither engine called Loaded, so destruction saved the options but never the Installed
    // record.
    EXPECT_FALSE(store.ReadString("Installed")) << "only loading records the program";
}

TEST(PasPPrint, NegativeFirstRoutineNumbersCountFromZero) {
    TPasPPrint engine;
    // A negative value reads back as zero, while a non-negative one such as 41 is kept as given.
    engine.SetFirstRoutineNumber(-5);
    EXPECT_EQ(engine.FirstRoutineNumber(), 0);
    engine.SetFirstRoutineNumber(41);
    EXPECT_EQ(engine.FirstRoutineNumber(), 41);
}

TEST(PasPPrint, DefaultsAtCreation) {
    TPasPPrint engine;
    EXPECT_EQ(engine.InstrumentAction, tia_nothing);
    EXPECT_EQ(engine.PrivateStringsModule, ProgramFolder() + "DMPStrings.dfm");
    EXPECT_EQ(engine.SharedStringsModule, ProgramFolder() + "DMSStrings.dfm");
    // At creation the module in use is the private one.
    EXPECT_EQ(engine.StringsModuleFile, engine.PrivateStringsModule);
    // 96 blanks followed by a CR LF pair, 98 characters in all.
    EXPECT_EQ(engine.BranchNameRecord, std::string(96, ' ') + "\r\n");
    EXPECT_TRUE(engine.Writer.WrapAllowed);
}

TEST(PasPPrint, SettingTheFileNameIsTraced) {
    TTempFolder folder;
    const std::string file = folder / "unit1.pas";
    WriteTextFile(file, "end.");
    TPasPPrint engine;
    engine.SetFileName(file);
    EXPECT_EQ(engine.FileName(), file);
    // The newest trace entry stands at the front of LastActions.
    EXPECT_EQ(LastActions.front(), "TPasPPrint.SetFilename " + file);
}

// A host whose answer to the stop question is set through Answer; it records each showProgress
// argument and counts event pumps.
class ScriptedStop : public IProgressHost {
  public:
    bool confirmStop() override { return Answer; }
    void showProgress(bool shown) override { Shown.push_back(shown); }
    void processEvents() override { ++Pumped; }

    bool Answer = false;
    std::vector<bool> Shown;
    int Pumped = 0;
};

TEST(PasPPrint, ConfirmStopStopsOnlyOnYes) {
    TPasPPrint engine;
    ScriptedStop progress;
    engine.Progress = &progress;
    engine.ConfirmStop();
    EXPECT_FALSE(engine.StopRequested);
    EXPECT_TRUE(progress.Shown.empty());

    progress.Answer = true;
    engine.ConfirmStop();
    EXPECT_TRUE(engine.StopRequested);
    // A yes answer hides the progress display once, with false, and pumps events once; the no
    // answer before touched neither.
    EXPECT_EQ(progress.Shown, std::vector<bool>{false});
    EXPECT_EQ(progress.Pumped, 1);
}

TEST(PasPPrint, ParsingNeedsAGrammar) {
    TPasPPrint engine;
    EXPECT_TRUE(engine.Grammar) << "the Object Pascal grammar is attached at construction";
    engine.Grammar = nullptr;
    // With the grammar cleared, ParserExecute throws logic_error rather than parsing.
    EXPECT_THROW(engine.ParserExecute(), std::logic_error);
}

}  // namespace
