/*
 * Builds the engine with the Pascal grammar attached and a blank branch-name record, loads and
 * saves its options through the settings store, and serves the writer's and the stop button's
 * requests during a parse.
 */
#include "engine/PasPPrint.h"

#include <exception>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/grammar/PascalGrammar.h"

TPasPPrint::TPasPPrint()
    : Writer(*this),
      Scanner(Writer.ScannerClient()),
      PrivateStringsModule(ProgramFolder() + "DMPStrings.dfm"),
      SharedStringsModule(ProgramFolder() + "DMSStrings.dfm"),
      StringsModuleFile(PrivateStringsModule),
      BranchNameRecord(BlankBranchNameRecord()) {
    Grammar = PascalGrammar;
}

TPasPPrint::~TPasPPrint() {
    if (!PersistOptions || !SettingsStore) return;
    try {
        // A destructor must not let an exception escape, so a failed save is only noted in the
        // trace.
        SaveOptions();
    } catch (const std::exception& error) {
        NoteLastAction(std::string("TPasPPrint: options not saved: ") + error.what());
    }
}

// The routine-name field in blanks, then CR LF.
std::string TPasPPrint::BlankBranchNameRecord() {
    // With BranchNameRecordSize 98 this is 96 blanks followed by CR LF, 98 bytes in all.
    return std::string(BranchNameRecordSize - 2, ' ') + "\r\n";
}

void TPasPPrint::SetFileName(const std::string& name) {
    NoteLastAction("TPasPPrint.SetFilename " + name);
    Scanner.SetFileName(name);
}

void TPasPPrint::LoadOptions() {
    if (!SettingsStore) return;
    SettingsStore->WriteString("Installed", ProgramFile());
    Options.Load(*SettingsStore);
}

void TPasPPrint::SaveOptions() const {
    if (SettingsStore) Options.Save(*SettingsStore);
}

std::string TPasPPrint::OutputFileNow() const {
    // An include's output stream is named after its target with ".i" added.
    if (!Writer.Output || Writer.Output == FirstPass.get() ||
        !Writer.Output->FileName.ends_with(".i"))
        return OutFile;
    // An include stream named "defs.inc.i" gives "defs.inc": the two characters of ".i" are cut
    // off.
    const std::string& name = Writer.Output->FileName;
    return name.substr(0, name.size() - 2);
}

void TPasPPrint::ConfirmStop() {
    if (!Progress || !Progress->confirmStop()) return;
    // The flag is set before the progress bar is hidden.
    StopRequested = true;
    Progress->showProgress(false);
    Progress->processEvents();
}
