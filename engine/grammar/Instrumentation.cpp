#include "engine/grammar/Instrumentation.h"

#include <stdexcept>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/GrammarStage.h"

namespace {

constexpr std::size_t kRoutineNameSize = TPasPPrint::BranchNameRecordSize - 2;

constexpr std::string_view kStringTypes =
    " string ansistring widestring unicodestring shortstring rawbytestring utf8string char "
    "ansichar widechar ";
constexpr std::string_view kIntegerTypes =
    " integer longint cardinal longword word byte shortint smallint int64 uint64 qword "
    "nativeint nativeuint ";
constexpr std::string_view kPCharTypes = " pchar pansichar ";

// The extra unit of an action that adds one to the uses clause; empty for
// the others.
std::string RuntimeUnitOf(TPasPPrint& engine) {
    switch (engine.InstrumentAction) {
        case tia_instrument:
            return "_Instr_";
        case tia_postmortem:
            return "FHistory";
        case tia_multilang:
            return engine.Strings ? engine.Strings->DataModuleUnit() : std::string();
        default:
            return {};
    }
}

// The uses entry that `action` takes out of a clause, in lower case.
std::string DroppedUnitOf(TIA action) {
    if (action == tia_instrument || action == tia_deinstrument) return "_instr_";
    if (action == tia_postmortem || action == tia_removepostmortem) return "fhistory";
    return {};
}

// Every call stands on a line of its own; a line that holds only its
// indentation is one already.
void StartOwnLine(TOutputWriter& writer) {
    if (!writer.LineIsBlank()) writer.NewLine();
}

}  // namespace

// --- Probes and trace calls ----------------------------------------------------

void TInstrumentation::EmitInstrumentation(TPasPPrint& engine, char kind, int& branch, bool force) {
    // An exit is written only where its entry was, so no branch is left open
    // by a probe that went missing.
    if (kind == 'i') {
        if (engine.Scanner.InInclude()) return;
    } else if (branch == 0) {
        return;
    }
    if (engine.InstrumentAction == tia_instrument) {
        if (!force && engine.Options.InstrumentType != 0) return;
        EmitProbe(engine, kind, branch);
    } else if (engine.InstrumentAction == tia_postmortem && force) {
        EmitTraceCall(engine, kind);
        if (kind == 'i') branch = 1;
    }
}

// Probe texts never count in a routine's checksum, so that an instrumented
// and a plain unit give the same checksums.
void TInstrumentation::EmitProbe(TPasPPrint& engine, char kind, int& branch) {
    TOutputWriter& writer = engine.Writer;
    const bool checksumOn = writer.ChecksumOn;
    writer.ChecksumOn = false;
    StartOwnLine(writer);
    if (kind == 'i') {
        WriteBranchRecord(engine);
        branch = ++engine.BranchCounter;
        writer.EmitText("__i_ (" + std::to_string(branch) + ");");
        writer.NewLine();
    } else {
        const std::string call = "__e_ (" + std::to_string(branch) + ");";
        writer.EmitText(kind == 'E' ? call : ";" + call);
    }
    writer.ChecksumOn = checksumOn;
}

void TInstrumentation::EmitTraceCall(TPasPPrint& engine, char kind) {
    TOutputWriter& writer = engine.Writer;
    const std::string name = RoutineName(engine);
    if (kind == 'E') return;
    StartOwnLine(writer);
    if (kind == 'i') {
        if (PostMortemArgs.empty()) PostMortemArgs = "''";
        writer.EmitText("_wkpm_enter ('" + name + "', [" + PostMortemArgs + "]);");
        writer.NewLine();
        PostMortemArgs.clear();
    } else {
        writer.EmitText(";_wkpm_leave ('" + name + "');");
    }
}

// Record n - 1 describes branch n; the record goes in before the counter
// moves on to n.
void TInstrumentation::WriteBranchRecord(TPasPPrint& engine) {
    if (!engine.BranchNames) throw std::logic_error("The branch-name file is not open");
    std::string& names = *engine.BranchNames;
    const std::size_t at =
        static_cast<std::size_t>(engine.BranchCounter) * TPasPPrint::BranchNameRecordSize;
    // Records not written yet stay zero bytes, as in a file written with gaps.
    if (names.size() < at + TPasPPrint::BranchNameRecordSize)
        names.resize(at + TPasPPrint::BranchNameRecordSize, '\0');
    names.replace(at, TPasPPrint::BranchNameRecordSize, engine.BranchNameRecord, 0,
                  TPasPPrint::BranchNameRecordSize);
    engine.BranchNamesChanged = true;
}

std::string TInstrumentation::RoutineName(const TPasPPrint& engine) {
    const std::string& record = engine.BranchNameRecord;
    return record.substr(0, std::min(record.find('\0'), kRoutineNameSize));
}

void TInstrumentation::SetRoutineName(TPasPPrint& engine, const std::string& name) {
    // Written in place: every routine body sets it, most never use it.
    std::string& record = engine.BranchNameRecord;
    record.assign(name, 0, kRoutineNameSize);
    if (record.size() < kRoutineNameSize) {
        record += '\0';
        record.resize(kRoutineNameSize, ' ');
    }
    record += "\r\n";
    PostMortemArgs.clear();
}

void TInstrumentation::AddTracedParameter(const std::string& name, const std::string& type) {
    std::string argument;
    if (IsWordIn(type, kStringTypes))
        argument = name;
    else if (IsWordIn(type, kIntegerTypes))
        argument = "IntToStr(" + name + ")";
    else if (IsWordIn(type, kPCharTypes))
        argument = "StrPas(" + name + ")";
    else if (type == "boolean")
        argument = "_WK_TrueFalse[" + name + "]";
    else
        return;
    if (!PostMortemArgs.empty()) PostMortemArgs += ", ";
    PostMortemArgs += argument;
}

// --- The uses clause -------------------------------------------------------------

void TInstrumentation::WriteFirstUsesEntry(TPasPPrint& engine) {
    const std::string unit = RuntimeUnitOf(engine);
    if (unit.empty()) return;
    engine.Writer.EmitText(unit + ",");
    if (engine.InstrumentAction == tia_instrument) engine.RuntimeUnitInUses = true;
}

void TInstrumentation::InsertUsesClause(TPasPPrint& engine) {
    const std::string unit = RuntimeUnitOf(engine);
    if (unit.empty()) return;
    TOutputWriter& writer = engine.Writer;
    writer.EmitWord("uses");
    writer.IndentColumn += engine.Options.IndentSize;
    writer.NewLine();
    writer.EmitText(unit + ";");
    writer.IndentColumn -= engine.Options.IndentSize;
    writer.NewLine();
    writer.NewLine();
    engine.ExtendsUses = false;
    if (engine.InstrumentAction == tia_instrument) engine.RuntimeUnitInUses = true;
}

bool TInstrumentation::DropsUsesEntry(TPasPPrint& engine, const std::string& lowerName) {
    if (lowerName.empty() || lowerName != DroppedUnitOf(engine.InstrumentAction)) return false;
    if (engine.InstrumentAction == tia_deinstrument) engine.RuntimeUnitInUses = false;
    return true;
}

// --- Removing earlier calls ---------------------------------------------------------

// The name has just been written. The argument list is read on to its closing
// parenthesis and a ";" after it, and everything written for the call is
// taken back as if it had never been read.
bool TInstrumentation::RemovesCall(TPasPPrint& engine, std::string_view designator) {
    if (!IsInsertedCall(engine.InstrumentAction, designator)) return false;
    TOutputWriter& writer = engine.Writer;
    TPascalScanner& scanner = engine.Scanner;
    if (!writer.Output || writer.LastTokenPos < 0) return false;
    const auto namePosition = static_cast<std::size_t>(writer.LastTokenPos);
    const TOutputWriter::TSavedState afterName = writer.SaveState();
    scanner.PeekNext();
    if (scanner.PeekToken == "(") {
        int depth = 0;
        do {
            writer.NextToken();
            if (writer.CurrentToken == "(") ++depth;
            if (writer.CurrentToken == ")") --depth;
            scanner.PeekNext();
        } while (depth > 0 && !scanner.PeekToken.empty());
    }
    scanner.PeekNext();
    if (scanner.PeekToken == ";") writer.NextToken();
    writer.RestoreState(afterName);

    // The name itself counted like any code token; it is no text of the unit's.
    std::string name(writer.Output->Since(namePosition));
    if (!name.empty() && name.back() == ' ') name.pop_back();
    if (writer.Capturing && writer.CaptureText.ends_with(name + " "))
        writer.CaptureText.resize(writer.CaptureText.size() - name.size() - 1);
    // What follows continues where the call stood.
    writer.TakeBackCode(namePosition);
    return true;
}
