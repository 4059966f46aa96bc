// ParserExecute: one parse of one file, from choosing the output file to
// putting the result in place.

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/LargePages.h"
#include "engine/PasPPrint.h"
#include "engine/ResultsPlace.h"
#include "engine/SafeFile.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/blocks/CommentHeaderPass.h"
#include "engine/symbols/SymbolFile.h"
#include "engine/writer/PatternTokenLines.h"

namespace fs = std::filesystem;

namespace {

// English text of the catalogue entry "@readonly"; the shell translates it.
const char* const kReadOnlySource = "Source file is read-only; aborting.";
const char* const kReadOnlyInclude = " is read-only; aborting.";
const char* const kInterruptedByUser = "Parsing interrupted by user.";
const char* const kAborted = "Parsing aborted.";
const char* const kBranchNameFile = "__n_.qv";

std::string WithExtension(const std::string& file, const std::string& extension) {
    return fs::path(file).replace_extension(extension).string();
}

// The name of a file that belongs to `outFile` (its backup): its extension replaced by `extension`,
// or `extension` appended where replacing would name the source or the output itself ("x.pp" ->
// "x.pp.pp").
std::string CompanionName(const std::string& outFile, const std::string& source,
                          const std::string& extension) {
    const std::string replaced = WithExtension(outFile, extension);
    return replaced == outFile || replaced == source ? outFile + extension : replaced;
}

std::string FolderOf(const std::string& file) {
    return fs::absolute(file).parent_path().string() + "/";
}

// Not to be rewritten: the user may not write it, or it has no write
// permission at all (which is how a read-only file looks even to root).
bool IsReadOnlyFile(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return false;
    return ::access(file.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0;
}

// The bytes of an output file: `text` with its line breaks in the convention
// of its source, after a byte-order mark when the source had one.
std::string OutputBytes(std::string text, TLineBreakStyle style, bool bom) {
    NormalizeLineBreaks(text, style);
    if (bom) text.insert(0, Utf8Bom);
    return text;
}

// The heap a parse may come to hold: its buffers and records take several
// times its source's size. A step too large costs only address space, as
// pages count once they are written.
std::size_t HeapEstimate(const std::string& source) {
    std::error_code unknown;
    const std::uintmax_t size = fs::file_size(source, unknown);
    return unknown || size < kLeastLargePagesSource ? 0 : static_cast<std::size_t>(size) * 10;
}

}  // namespace

bool TPasPPrint::ParserExecute() {
    if (!Grammar) throw std::logic_error("ParserExecute: no grammar is attached");
    NoteLastAction("ParserExecute (start)");
    if (WarningListbox) WarningListbox->setEnabled(false);
    bool written = false;
    const THeapInLargePages heap(HeapEstimate(FileName()));
    // What the parse writes from the source is no more open than the source.
    const TPermissionCeiling permissions(FileName());
    try {
        ResetParseState();
        ChooseOutputFile();
        if (InstrumentAction == tia_multilang && Strings) Strings->ReadDataModule();
        NoteLastAction("  Parser.InFile = " + FileName());
        NoteLastAction("  Parser.OutFile = " + OutFile);
        OpenFirstPass();
        if (InstrumentAction == tia_instrument) OpenBranchNameFile();
        BeginProgress();
        RunGrammar();
        FinishFirstPass();
        if (InstrumentAction == tia_dbreport && TableScanner)
            TableScanner->ScanDfmTables(WithExtension(FileName(), ".dfm"));
        if (ErrorCount() == 0 && InstrumentAction != tia_package) {
            // The module goes first: a unit that calls keys its module lacks
            // must never be left behind.
            if (InstrumentAction == tia_multilang && Strings) Strings->WriteDataModule();
            PutOutputInPlace();
            written = true;
        }
    } catch (...) {
        EndParse();
        throw;
    }
    EndParse();
    return written;
}

void TPasPPrint::ReleaseParseRecords() {
    std::vector<std::string>().swap(ComplexityWarnings);
    SummaryLines.clear();
    DefinitionBlocks.Clear();
    std::deque<TFunctionDefinitionBlock>().swap(FunctionDefinitions);
    PatternTokens.Release();
}

void TPasPPrint::ResetParseState() {
    UsedUnits.clear();
    PatternTokens.Clear();
    ReleaseParseRecords();
    UnitMetrics = {};
    IncludeOutputs.clear();
    PendingSymbolFile.reset();
    RuntimeUnitInUses = false;
    Writer.ResetForParse();
    if (SymbolTree) SymbolTree->ParseStarted();
    BranchNameRecord = BlankBranchNameRecord();
    ParsingProjectFile = IsProjectFile(FileName());
    StopRequested = false;
    BranchCounter = FirstRoutine;
    ExtendsUses = InstrumentAction == tia_instrument || InstrumentAction == tia_postmortem ||
                  InstrumentAction == tia_multilang;
}

// Unless sources are overwritten, the output goes to the source's own place
// in the results folder (claimed, with its sub-folder, when the output is put
// there); a file already there is formatted in place. A file rewritten in
// place must be writable; that is checked before anything is read or written.
void TPasPPrint::ChooseOutputFile() {
    const std::string source = FileName();
    SourceFolder.clear();
    if (!Options.OverwritePAS && !IsInResultsDir(source)) {
        OutFile = ResultsFileOf(source, false);
        SourceFolder = FolderOf(source);
    } else {
        if (IsReadOnlyFile(source)) Writer.ReportError(std::string("*") + kReadOnlySource);
        OutFile = source;
    }
    // What a killed run left beside the output goes before this run writes there.
    RemoveStaleTemporaryFiles(fs::path(OutFile).parent_path().string());
}

void TPasPPrint::OpenFirstPass() {
    FirstPass = std::make_unique<TMyStream>(OutFile);
    Writer.Output = FirstPass.get();
    Scanner.Open();
    // The first pass writes about as much as it reads, dense code (statements
    // without blanks, each on a line of its own now) more than twice as much.
    // Room never written costs no memory, while a text that outgrows its room
    // is held twice while it moves: four times the source is room enough.
    FirstPass->Reserve(4 * Scanner.MainSize());
    FirstPass->LineBreakStyle = Scanner.MainLineBreakStyle();
    FirstPass->HasBom = Scanner.MainHasBom();
}

// The units of one project share one branch-name file, placed beside the
// project file that the instrumented build uses.
void TPasPPrint::OpenBranchNameFile() {
    const std::string project = ProjectHost ? ProjectHost->CurrentProjectFile() : std::string();
    std::string folder;
    if (project.empty())
        folder = FolderOf(OutFile);
    else if (Options.OverwritePAS || IsInResultsDir(project))
        folder = FolderOf(project);
    else
        folder = ResultsFolderOf(project);
    BranchNameFileName = folder + kBranchNameFile;
    // Only a file of ours is read on: a link in its place names somebody
    // else's file, which is neither read nor written. A parse that succeeds
    // leaves the file there, records or none.
    struct stat info {};
    const bool ours = ::lstat(BranchNameFileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    BranchNames = ours ? ReadWholeFile(BranchNameFileName) : std::string();
    BranchNamesChanged = !ours;
}

void TPasPPrint::BeginProgress() {
    if (InstrumentAction == tia_structo && Charts) {
        Charts->parseStarted(&Writer.OutputLine);
        ChartsLent = true;
    }
    if (Progress) Progress->showProgress(true);
}

// Whatever goes wrong inside the grammar ends the parse as an error.
void TPasPPrint::RunGrammar() {
    try {
        Grammar(*this);
        Scanner.FlushPendingInclude();
        Writer.EndOutput();
    } catch (...) {
        ++Writer.ErrorCount;
        if (WarningListbox)
            WarningListbox->addLine(StopRequested ? kInterruptedByUser : kAborted, 0);
    }
}

// The first-pass text stays in memory for the second pass. A parse that
// counted an error writes nothing at all: its errors are in the warning list,
// and a half-formatted text would only lie beside the source (where "x.pp"
// may well be a Free Pascal source of the user's) or take a name in the
// results folder that belongs to no source.
void TPasPPrint::FinishFirstPass() {
    Writer.Output = nullptr;
    // A routine's pattern tokens are checked as it ends; only a trial reads
    // the last routine's after the parse. Elsewhere they go now, with the free
    // memory of the heap: the second pass's records would not fit into the
    // gaps they leave and would come on top of them.
    if (!PatternLinesOfSource) {
        PatternTokens.Release();
        ReturnFreeHeapMemory();
    }
    SourceVersion = Scanner.MainVersion();
    OutputLineBreaks = FirstPass->LineBreakStyle;
    OutputHasBom = FirstPass->HasBom;
    Scanner.Close();
}

// The second pass makes the final text; it replaces the output (keeping the
// previous one as its backup), then the project learns about the new file and
// the include outputs are put in place.
void TPasPPrint::PutOutputInPlace() {
    // A source formatted in place (or an include) that an editor saved
    // meanwhile keeps the user's text: nothing is written for the parse at all.
    const bool inPlace = OutFile == FileName();
    if (inPlace && VersionOf(OutFile) != SourceVersion) throw TFileChangedError(OutFile);
    for (const TIncludeOutput& include : IncludeOutputs)
        if (include.InPlace && VersionOf(include.Target) != include.Read)
            throw TFileChangedError(include.Target);
    // The place is held first: the output's folder in the results folder
    // may only come with the claim. Another writer (the server beside a
    // normal instance) may have put a source of this name there since the
    // output file was chosen: its output stays, and this parse writes nothing.
    // The claim is recorded once the output is whole under its temporary
    // name, and taken back when it does not arrive.
    std::optional<TResultsFolderGuard> resultsFolder;
    std::optional<TResultsClaim> claim;
    if (!SourceFolder.empty()) {
        resultsFolder.emplace();
        if (ResultsFileOf(FileName(), false) != OutFile)
            throw std::runtime_error("The place of " + FileName() +
                                     " in the results folder was taken by another source while "
                                     "it was formatted. Nothing was written; format it again.");
        claim.emplace(FileName());
    }
    // The final text goes into the file as the second pass makes it. Only the
    // source itself is written through a link; a link in the results folder
    // is replaced.
    TSafeFileWriter output(OutFile, inPlace ? TLinkAtTarget::WriteThrough : TLinkAtTarget::Replace);
    if (OutputHasBom) output.Write(Utf8Bom);
    TLineBreakWriter lines(OutputLineBreaks,
                           [&output](std::string_view piece) { output.Write(piece); });
    CommentHeaderPass(*this, FirstPass->TakeText(), FirstPass->KeptSpans(),
                      [&lines](std::string_view piece) { lines.Write(piece); });
    lines.Finish();
    FirstPass.reset();
    if (claim) claim->Record();
    // The companions go first: a failure to write one leaves the output as it was.
    WriteSymbolFile();
    WriteBranchNames();
    output.Commit(CgiMode ? std::string() : CompanionName(OutFile, FileName(), ".bak"),
                  inPlace ? &SourceVersion : nullptr);
    if (claim) claim->Keep();
    UpdateProject();
    CopyFileDate(OutFile, WithExtension(OutFile, ".wks"));
    CommitIncludes();
}

// A symbol file that cannot hold the unit's tree fails the parse's output, as
// does a symbol file that cannot be written: the unit without it would look
// formatted while a later scope check found nothing of it.
void TPasPPrint::WriteSymbolFile() {
    if (!PendingSymbolFile) return;
    const std::string name = WithExtension(OutFile, ".wks");
    if (!PendingSymbolFile->Whole)
        throw std::runtime_error("Error writing symbol tree file " + name + ".");
    PutSymbolFileBytes(name, PendingSymbolFile->Bytes);
    // One left as it was (it held these bytes already) meets the ceiling too.
    LimitPermissions(name);
    PendingSymbolFile.reset();
}

void TPasPPrint::WriteBranchNames() {
    if (BranchNames && BranchNamesChanged) SafeWriteFile(BranchNameFileName, *BranchNames);
    BranchNames.reset();
}

// Output in the results folder makes that folder the project's working copy.
void TPasPPrint::UpdateProject() {
    if (SourceFolder.empty()) return;
    if (IsProjectFile(FileName())) {
        if (ProjectHost) ProjectHost->MoveProjectTo(OutFile);
        return;
    }
    if (ProjectHost) ProjectHost->UpdateDprEntry(FileName(), OutFile);
    const std::string form =
        FindSourceFile(fs::path(WithExtension(FileName(), ".dfm")).filename().string(), "",
                       SourceFolder, &Scanner.Folders);
    if (!form.empty()) SafeCopyFile(form, WithExtension(OutFile, ".dfm"));
}

// Include outputs wait in memory: they are put in place when the parse
// succeeds and dropped when it fails. A read-only include would be replaced
// all the same (the new text is renamed over it), so it ends the parse like a
// read-only source: nothing of the user's is rewritten.
void TPasPPrint::IncludeOutputFinished(std::unique_ptr<TMyStream> output, const std::string& target,
                                       const std::string& includeFile, const TFileVersion& read) {
    if (IsReadOnlyFile(target)) Writer.ReportError("*Include file " + target + kReadOnlyInclude);
    // An include read twice is put in place once, with its last output.
    for (TIncludeOutput& queued : IncludeOutputs) {
        if (queued.Target == target) {
            queued.Output = std::move(output);
            queued.Read = read;
            return;
        }
    }
    IncludeOutputs.push_back({std::move(output), target, target == includeFile, read});
}

// Each include is replaced like the main output (and what a killed run left
// in its folder goes first); its backup appends ".bak" to the whole name, so
// that "defs.inc" and a unit "defs.pas" keep separate backups.
void TPasPPrint::CommitIncludes() {
    for (const TIncludeOutput& include : IncludeOutputs) {
        RemoveStaleTemporaryFiles(fs::path(include.Target).parent_path().string());
        TMyStream& output = *include.Output;
        const std::string bytes =
            OutputBytes(output.TakeText(), output.LineBreakStyle, output.HasBom);
        WriteInclude(include, bytes);
        if (IncludeReload) IncludeReload->Reload(include.Target);
    }
    IncludeOutputs.clear();
}

// An include formatted in place is the user's source like the unit: written
// through a link, and only while it is still the version that was read.
void TPasPPrint::WriteInclude(const TIncludeOutput& include, std::string_view bytes) {
    TSafeFileWriter writer(include.Target,
                           include.InPlace ? TLinkAtTarget::WriteThrough : TLinkAtTarget::Replace);
    writer.Write(bytes);
    writer.Commit(CgiMode ? std::string() : include.Target + ".bak",
                  include.InPlace ? &include.Read : nullptr);
}

// Runs at the end of every parse, also when an exception leaves ParserExecute.
void TPasPPrint::EndParse() {
    Writer.CommentLines = nullptr;
    Writer.Output = nullptr;
    BranchNames.reset();
    PendingSymbolFile.reset();
    if (Scanner.Active()) Scanner.Close();
    FirstPass.reset();
    IncludeOutputs.clear();
    Writer.ReleaseBuffers();
    if (SymbolTree) SymbolTree->ParseEnded();
    if (WarningListbox) WarningListbox->setEnabled(true);
    LearnSpellings = false;
    if (ChartsLent) {
        ChartsLent = false;
        Charts->parseEnded();
    }
    if (Metrics) Metrics->ParseFinished(Writer.ErrorCount == 0);
    if (Progress) Progress->showProgress(false);
    NoteLastAction("ParserExecute (end)");
}
