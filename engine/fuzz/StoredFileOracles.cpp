/*
 * Holds each stored-file reader of the engine to rules that must survive any bytes. The bytes are
 * written to a file in a scratch folder of this process when the reader takes a path, then read;
 * where the reader has a matching writer, what was read is written out, read again and compared.
 * Oracles maps each reader name to its check, StoredFileReaders lists those names in table order,
 * and StoredFileFault runs the named one. A check returns an empty string when every rule held,
 * and a one-line description of the first broken rule otherwise.
 */
#include "engine/fuzz/StoredFileOracles.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/EngineHost.h"
#include "engine/PasPPrint.h"
#include "engine/ResultsPlace.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/TableUsageScanner.h"
#include "engine/symbols/SymbolBlock.h"
#include "engine/symbols/SymbolFile.h"
#include "runs/BranchNameFile.h"
#include "runs/ProfileResultFile.h"
#include "runs/ProjectZip.h"
#include "shell/core/DofFile.h"
#include "views/CallGraphFile.h"

namespace fs = std::filesystem;

namespace {

// A folder of this process's own for the files the readers are given.
const std::string& ScratchFolder() {
    // Made once, on first use; mkdtemp replaces the X's in place and creates the folder, so two
    // processes never share one, and the trailing "/" lets callers append a file name directly.
    static const std::string folder = [] {
        const std::string base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        std::string pattern = base + "/wickam-stored-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
        return pattern + "/";
    }();
    return folder;
}

// Each call truncates the file of that name, so an oracle that stores under a fixed name
// overwrites its earlier input; the temporary stream closes at the end of the statement, before
// the path is returned, so the reader sees every byte.
std::string StoredAs(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchFolder() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Messages the engine would show, kept quiet (a damaged file is expected).
struct TQuietMessages : IMessageSink {
    // Only counts messages: SymbolFileFault requires exactly one of them for a damaged file.
    int Count = 0;
    void showMessage(const std::string&, const std::string&) override { ++Count; }
};

// Keeps each warning's text so FormTablesFault can check that it names the form file; the second
// argument is dropped.
struct TRecordedWarnings : IWarningList {
    std::vector<std::string> Lines;
    void addLine(const std::string& text, int) override { Lines.push_back(text); }
};

std::unique_ptr<TSymbolBlock> EmptyRoot() {
    return TSymbolBlock::CreateRoot(TSymbolBlockKind::Unknown, {}, {});
}

// A symbol file that reads is written again as it was understood, and that
// text reads back to itself; a damaged one says so once.
std::string SymbolFileFault(std::string_view bytes) {
    TQuietMessages messages;
    // The engine's global sink is swapped for the counter and put back before returning; no path
    // below returns before that restore.
    IMessageSink* const previous = EngineMessageSink;
    EngineMessageSink = &messages;
    const std::string path = StoredAs("u.wks", bytes);
    auto root = EmptyRoot();
    const bool read = ReadSymbolFile(*root, path);
    std::string fault;
    // A failed read is a fault only when the message count is not one, e.g. zero or two messages.
    if (!read && messages.Count != 1) fault = "a damaged symbol file gave no single message";
    std::string written;
    // The round trip is checked only when the tree also encodes: the encoding is read into a fresh
    // root, overwriting the input file, and must encode to the same bytes.
    if (read && EncodeSymbolTree(*root, written)) {
        auto again = EmptyRoot();
        std::string rewritten;
        if (!ReadSymbolFile(*again, StoredAs("u.wks", written)))
            fault = "what was read does not read back";
        else if (!EncodeSymbolTree(*again, rewritten) || rewritten != written)
            fault = "what was read writes back different";
    }
    EngineMessageSink = previous;
    return fault;
}

std::string CallGraphFault(std::string_view bytes) {
    std::string error;
    const std::optional<TCallGraph> graph = DecodeCallGraph(bytes, error);
    // A decode failure is allowed as long as it fills in a reason.
    if (!graph) return error.empty() ? "a damaged graph without a reason" : "";
    const std::string written = EncodeCallGraph(*graph);
    const std::optional<TCallGraph> again = DecodeCallGraph(written, error);
    if (!again) return "what was read does not read back: " + error;
    // The second encoding is compared with the first rather than with the input, so an input that
    // decodes to a graph but is laid out another way still passes.
    return EncodeCallGraph(*again) == written ? "" : "what was read writes back different";
}

std::string ResultFileFault(std::string_view bytes) {
    TProfileResult result;
    // CannotOpen is a fault because StoredAs has just written the file; Damaged passes only if no
    // threads were left in the result.
    switch (ReadProfileResultFile(StoredAs("results.qv", bytes), result)) {
        case TProfileReadStatus::CannotOpen:
            return "a regular file could not be opened";
        case TProfileReadStatus::Damaged:
            return result.Threads.empty() ? "" : "a damaged file left threads behind";
        case TProfileReadStatus::Read:
            break;
    }
    // Every thread's counts were in the file: at least 4 bytes each.
    std::size_t counts = 0;
    for (const TProfileThread& thread : result.Threads)
        counts += thread.Branches.size();
    // E.g. a 20-byte file may yield at most 5 counts across all threads.
    return counts * 4 <= bytes.size() ? "" : "more counts than the file could hold";
}

std::string BranchNamesFault(std::string_view bytes) {
    TBranchNameFile names;
    if (!names.Open(StoredAs("__n_.qv", bytes))) return "a regular file could not be opened";
    // Probes from one below the first branch to two past the number of whole records the file
    // could hold, e.g. 3 records' worth of bytes gives branches -1 through 5, so out-of-range
    // numbers are asked too.
    const auto last = static_cast<std::int32_t>(bytes.size() / kBranchRecordSize + 2);
    for (std::int32_t branch = -1; branch <= last; ++branch) {
        const std::string name = names.RoutineName(branch);
        if (name.size() > kBranchNameSize) return "a name longer than its record";
        // A record is either empty or exactly one full record long.
        if (names.Record(branch).size() != 0 && names.Record(branch).size() != kBranchRecordSize)
            return "a record of the wrong size";
    }
    return {};
}

std::string DofFault(std::string_view bytes) {
    const std::string path = StoredAs("project.dof", bytes);
    // Each output folder read must end in "/" unless it is empty.
    const TDofOptions options = ReadDofFile(path);
    for (const std::string& folder : {options.OutputDir, options.UnitOutputDir})
        if (!folder.empty() && !folder.ends_with('/')) return "a folder without its \"/\"";
    std::string build, version;
    ReadDofVersion(path, build, version);
    // Neither string read may be longer than the whole file.
    if (build.size() > bytes.size() || version.size() > bytes.size())
        return "a version longer than the file";
    return {};
}

// The rule file writes back as it was read.
std::string RulesFault(std::string_view bytes) {
    // Each rule must be non-empty and free of line breaks; the list is then written to a second
    // file and must read back equal, element by element and in order.
    const std::vector<std::string> rules = ReadRulesFile(StoredAs("rules.txt", bytes));
    for (const std::string& rule : rules)
        if (rule.empty() || rule.find('\n') != std::string::npos)
            return "an empty rule or one holding a line break";
    const std::string written = ScratchFolder() + "rules-again.txt";
    WriteRulesFile(written, rules);
    return ReadRulesFile(written) == rules ? "" : "the rules write back different";
}

// A form file met by the table-usage scan: converted and scanned, or refused
// with a warning line that names it.
std::string FormTablesFault(std::string_view bytes) {
    // The engine gets every anomaly switched on and a recorder for its warnings; the scan may then
    // leave table entries, warnings or both, and each must carry the form's path.
    const std::string form = StoredAs("Form1.dfm", bytes);
    TPasPPrint engine;
    TRecordedWarnings warnings;
    engine.WarningListbox = &warnings;
    engine.Anomalies.set();
    TTableUsageScanner scanner(engine);
    scanner.ScanDfmTables(form);
    for (const std::string& line : warnings.Lines)
        if (!line.starts_with(form + ", ")) return "a warning that does not name the file: " + line;
    for (const std::string& entry : engine.TableUsage)
        if (entry.find(form) == std::string::npos)
            return "a table entry without its file: " + entry;
    return {};
}

// Two names, split at the first NUL: a file and the project's folder. No
// entry may leave the folder it is extracted to.
std::string ZipNameFault(std::string_view bytes) {
    // Without a NUL the whole input is the file name and the folder is empty; "a\0b" gives file
    // "a" and folder "b".
    const std::size_t split = bytes.find('\0');
    const std::string file(bytes.substr(0, split));
    const std::string folder(split == std::string_view::npos ? "" : bytes.substr(split + 1));
    // A second NUL lands in the folder; such inputs are passed over without a fault.
    if (file.find('\0') != std::string::npos || folder.find('\0') != std::string::npos) return {};
    const fs::path entry(ZipEntryName(file, folder));
    if (entry.is_absolute()) return "an absolute entry name";
    // Any ".." component is a fault, even one such as "a/../b" that stays below the folder.
    for (const fs::path& part : entry)
        if (part == "..") return "an entry name that climbs out: " + entry.string();
    return {};
}

// A results folder's ".sources" record: what was read writes back and reads
// again to the same records and the same bytes, and holds no more than the
// file did.
std::string SourcesFault(std::string_view bytes) {
    const TSourcesRecords records = DecodeSourcesRecord(bytes);
    std::size_t held = 0;
    for (const auto& [name, source] : records)
        held += name.size() + source.size();
    // E.g. a 10-byte input decoded to one name of 4 bytes and a source of 7 holds 11 bytes and
    // fails.
    if (held > bytes.size()) return "more text than the file held";
    const std::string written = EncodeSourcesRecord(records);
    const TSourcesRecords again = DecodeSourcesRecord(written);
    // The records are compared first, then the second encoding's bytes against the first's.
    if (again != records) return "what was read does not read back";
    return EncodeSourcesRecord(again) == written ? "" : "what was read writes back different";
}

using TOracle = std::string (*)(std::string_view);

// The table's order fixes the order StoredFileReaders reports; each name is one that
// WK_STORED_FILE_READER can select.
const std::vector<std::pair<std::string, TOracle>>& Oracles() {
    static const std::vector<std::pair<std::string, TOracle>> oracles = {
        {"symbolfile", SymbolFileFault},
        {"callgraph", CallGraphFault},
        {"resultfile", ResultFileFault},
        {"branchnames", BranchNamesFault},
        {"dof", DofFault},
        {"rules", RulesFault},
        {"formtables", FormTablesFault},
        {"zipname", ZipNameFault},
        {"sources", SourcesFault},
    };
    return oracles;
}

}  // namespace

const std::vector<std::string>& StoredFileReaders() {
    // Built once from the oracle table, so it holds the same names in the same order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const auto& [name, oracle] : Oracles())
            result.push_back(name);
        return result;
    }();
    return names;
}

// A linear search by name; an unknown name throws std::invalid_argument instead of returning a
// fault.
std::string StoredFileFault(const std::string& reader, std::string_view bytes) {
    for (const auto& [name, oracle] : Oracles())
        if (name == reader) return oracle(bytes);
    throw std::invalid_argument("no stored-file reader " + reader);
}
