#include "CallGraph.h"

#include <algorithm>
#include <filesystem>

#include "PascalScanner.h"
#include "Trace.h"
#include "Utilities.h"

namespace fs = std::filesystem;

namespace {

bool LessText(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerAscii(x)) <
               static_cast<unsigned char>(LowerAscii(y));
    });
}

bool BeginsWithBlank(const std::string& name) {
    return !name.empty() && name.front() == ' ';
}

std::string PairKey(const std::string& caller, const std::string& callee) {
    return caller + '\n' + callee;
}

// Names written elsewhere may use "\" as well as "/".
std::size_t FolderEnd(const std::string& file) {
    const std::size_t at = file.find_last_of("/\\:");
    return at == std::string::npos ? 0 : at + 1;
}

std::string LowerFileName(const std::string& file) {
    return LowerCase(file.substr(FolderEnd(file)));
}

// The absolute, normalised, lower-case form under which two names of one file compare equal.
std::string ComparableName(std::string file) {
    std::replace(file.begin(), file.end(), '\\', '/');
    std::error_code ignored;
    fs::path path = fs::absolute(fs::path(file), ignored);
    return LowerCase(path.lexically_normal().generic_string());
}

// Whether a name's comparable form stays the same whatever the working folder.
bool IsAbsoluteName(std::string file) {
    std::replace(file.begin(), file.end(), '\\', '/');
    return fs::path(file).is_absolute();
}

}  // namespace

std::int32_t CallHash(const std::string& caller, const std::string& callee) {
    std::uint32_t h = 0;
    for (const std::string* part : {&caller, &callee})
        for (const char c : *part)
            h = (h << 1) ^ static_cast<unsigned char>(c);
    return static_cast<std::int32_t>(h);
}

TCallEntry::TCallEntry(const std::string& file, const std::string& caller,
                       const std::string& callee)
    : Hash(CallHash(caller, callee)),
      FileName(file.substr(FolderEnd(file))),
      FilePath(file.substr(0, FolderEnd(file))),
      Caller(caller),
      Callee(callee) {}

// --- TNameSet -----------------------------------------------------------------------

bool TNameSet::Add(const std::string& name) {
    const auto at = std::lower_bound(Names.begin(), Names.end(), name, LessText);
    if (at != Names.end() && SameText(*at, name)) return false;
    Names.insert(at, name);
    return true;
}

bool TNameSet::Contains(const std::string& name) const {
    const auto at = std::lower_bound(Names.begin(), Names.end(), name, LessText);
    return at != Names.end() && SameText(*at, name);
}

// --- TCallGraph ---------------------------------------------------------------------

void TCallGraph::AddFunction(const std::string& name) {
    if (name.empty() || BeginsWithBlank(name)) return;
    if (!AllFuncsL.Add(LowerCase(name))) return;
    AllFuncs.Add(name);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) AllClasses.Add(name.substr(0, dot));
}

void TCallGraph::AddCall(const std::string& file, const std::string& caller,
                         const std::string& callee) {
    if (BeginsWithBlank(caller) || BeginsWithBlank(callee)) return;
    const auto at = PairIndex.find(PairKey(caller, callee));
    if (at != PairIndex.end()) {
        ++BySerial(at->second).CallCount;
        return;
    }
    Append(TCallEntry(file, caller, callee));
    AllFuncs.Add(LowerCase(caller));
}

void TCallGraph::AddStoredEntry(const std::string& fullFile, const std::string& caller,
                                const std::string& callee, std::int32_t count) {
    TCallEntry entry(fullFile, caller, callee);
    entry.CallCount = count;
    Append(std::move(entry));
}

void TCallGraph::ResetInformationForFile(const std::string& file) {
    NoteLastAction("ResetInformationForFile");
    const std::string own = ComparableName(file);
    const std::string output = ComparableName(ResultsDir + std::string(FileNamePart(file)));
    // Each recorded file name is normalised once; most resets drop nothing.
    std::vector<std::string> dropped;
    for (const auto& [name, recorded] : FileCounts) {
        const std::string comparable =
            recorded.Comparable.empty() ? ComparableName(name) : recorded.Comparable;
        if (comparable == own || (!ResultsDir.empty() && comparable == output))
            dropped.push_back(name);
    }
    for (const std::string& name : dropped) {
        for (const std::uint64_t serial : FileCounts.at(name).Serials) {
            const std::size_t index = IndexOfSerial(serial);
            const TCallEntry& entry = AllEntries[index];
            const auto at = PairIndex.find(PairKey(entry.Caller, entry.Callee));
            if (at != PairIndex.end() && at->second == serial) PairIndex.erase(at);
            Gone[index] = 1;
            ++GoneCount;
        }
        FileCounts.erase(name);
    }
    if (2 * GoneCount > AllEntries.size()) Compact();
}

const std::vector<TCallEntry>& TCallGraph::Entries() const {
    Compact();
    return AllEntries;
}

void TCallGraph::Compact() const {
    if (GoneCount == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < AllEntries.size(); ++i) {
        if (Gone[i]) continue;
        if (kept != i) AllEntries[kept] = std::move(AllEntries[i]);
        ++kept;
    }
    AllEntries.erase(AllEntries.begin() + static_cast<std::ptrdiff_t>(kept), AllEntries.end());
    Gone.assign(kept, 0);
    GoneCount = 0;
}

void TCallGraph::Append(TCallEntry entry) {
    entry.Serial = NextSerial++;
    PairIndex.try_emplace(PairKey(entry.Caller, entry.Callee), entry.Serial);
    const auto [at, added] = FileCounts.try_emplace(entry.FullFileName());
    if (added && IsAbsoluteName(at->first)) at->second.Comparable = ComparableName(at->first);
    at->second.Serials.push_back(entry.Serial);
    AllEntries.push_back(std::move(entry));
    Gone.push_back(0);
}

std::size_t TCallGraph::IndexOfSerial(std::uint64_t serial) const {
    const auto at = std::lower_bound(
        AllEntries.begin(), AllEntries.end(), serial,
        [](const TCallEntry& entry, std::uint64_t wanted) { return entry.Serial < wanted; });
    return static_cast<std::size_t>(at - AllEntries.begin());
}

void TCallGraph::SetMakeDate(const std::string& file, std::int32_t date) {
    const std::string key = LowerFileName(file);
    const auto at =
        std::lower_bound(Dates.begin(), Dates.end(), key,
                         [](const auto& item, const std::string& k) { return item.first < k; });
    if (at != Dates.end() && at->first == key)
        at->second = date;
    else
        Dates.insert(at, {key, date});
}

std::int32_t TCallGraph::GetMakeDate(const std::string& file) const {
    const std::string key = LowerFileName(file);
    const auto at = std::find_if(Dates.begin(), Dates.end(),
                                 [&](const auto& item) { return item.first == key; });
    return at == Dates.end() ? 0 : at->second;
}

void TCallGraph::Clear() {
    AllEntries.clear();
    Gone.clear();
    GoneCount = 0;
    PairIndex.clear();
    FileCounts.clear();
    AllFuncs.Clear();
    AllFuncsL.Clear();
    AllClasses.Clear();
    Dates.clear();
}

std::vector<std::string> DumpCallGraphState(const TCallGraph& graph, bool windowAssigned,
                                            std::size_t displayEntries) {
    return {
        windowAssigned ? "CallGraph\tis assigned" : "CallGraph\tnot assigned",
        "  AllDisplayEntries\t" + std::to_string(displayEntries),
        "  AllEntries\t" + std::to_string(graph.Entries().size()),
        "  AllFuncs\t" + std::to_string(graph.Funcs().Count()),
        "  AllFuncsL\t" + std::to_string(graph.FuncsLower().Count()),
        "  AllClasses\t" + std::to_string(graph.Classes().Count()),
        "  MakeDates\t" + std::to_string(graph.MakeDates().size()),
    };
}
