/*
 * Keeps the calls found in source files as one entry per caller and callee pair, each with a hash,
 * a count and its file split into folder and name, plus sorted name sets for functions and classes
 * and a table of make dates. New calls are appended to AllEntries. PairIndex maps caller, then
 * callee, to an entry's position, so a repeated call only raises a count, and two file maps list
 * the positions each file added. ResetInformationForFile marks a file's entries gone instead of
 * erasing them, and Compact later closes the gaps and renumbers every stored position. CalleesOf
 * and PositionsOfFile cache a pointer to the last map they used, which must be cleared wherever
 * that map may be erased.
 */
#include "views/CallGraph.h"

#include <algorithm>
#include <filesystem>

#include "engine/ResultsPlace.h"
#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"

namespace fs = std::filesystem;

namespace {

// Compares byte by byte after LowerAscii, as unsigned values, so bytes above 127 sort after all
// ASCII and "abc" comes before "ABD".
bool LessText(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerAscii(x)) <
               static_cast<unsigned char>(LowerAscii(y));
    });
}

// Names starting with a blank are never recorded as functions or calls.
bool BeginsWithBlank(const std::string& name) {
    return !name.empty() && name.front() == ' ';
}

// Names written elsewhere may use "\" as well as "/".
std::size_t FolderEnd(const std::string& file) {
    // For "/src/shapes.pas" the last separator is at 4, giving 5; with no separator the answer is
    // 0 and the whole name counts as the file name.
    const std::size_t at = file.find_last_of("/\\:");
    return at == std::string::npos ? 0 : at + 1;
}

std::string LowerFileName(const std::string& file) {
    return LowerCase(file.substr(FolderEnd(file)));
}

// The absolute, normalised, lower-case form under which two names of one file compare equal.
std::string ComparableName(std::string file) {
    // Backslashes become slashes before the name is made absolute against the working folder,
    // normalised and lower-cased; an error from absolute is ignored.
    std::replace(file.begin(), file.end(), '\\', '/');
    std::error_code ignored;
    fs::path path = fs::absolute(fs::path(file), ignored);
    return LowerCase(path.lexically_normal().generic_string());
}

// Whether a name's comparable form stays the same whatever the working folder:
// it begins at the root ("\\" read as "/").
bool IsAbsoluteName(const std::string& file) {
    // Only the first character is tested, so a name beginning with a drive letter is kept in the
    // relative map.
    return !file.empty() && (file.front() == '/' || file.front() == '\\');
}

}  // namespace

// Each byte of the caller and then the callee is shifted in with xor, wrapping in 32 bits: caller
// "a" (97) and callee "b" (98) give (97 << 1) ^ 98 = 160. Because the parts are simply run
// together, "ab" with "" hashes the same as "a" with "b".
std::int32_t CallHash(const std::string& caller, const std::string& callee) {
    std::uint32_t h = 0;
    for (const std::string* part : {&caller, &callee})
        for (const char c : *part)
            h = (h << 1) ^ static_cast<unsigned char>(c);
    return static_cast<std::int32_t>(h);
}

TCallEntry::TCallEntry(const std::string& file, const std::string& caller,
                       const std::string& callee)
    : Hash(CallHash(caller, callee)), Caller(caller), Callee(callee) {
    // A file "/src/shapes.pas" gives FileName "shapes.pas" and FilePath "/src/".
    const std::size_t folderEnd = FolderEnd(file);
    FileName = file.substr(folderEnd);
    FilePath = file.substr(0, folderEnd);
}

// --- TNameSet -----------------------------------------------------------------------

bool TNameSet::TLess::operator()(const std::string& a, const std::string& b) const {
    return LessText(a, b);
}

bool TNameSet::Add(const std::string& name) {
    // A name already present returns false and leaves the cached list untouched.
    if (!Names.insert(name).second) return false;
    ListedStale = true;
    return true;
}

bool TNameSet::Contains(const std::string& name) const {
    return Names.count(name) > 0;
}

const std::string* TNameSet::Find(const std::string& name) const {
    const auto at = Names.find(name);
    return at == Names.end() ? nullptr : &*at;
}

const std::vector<std::string>& TNameSet::Items() const {
    // The list is rebuilt from the set only after a change, in the set's order.
    if (ListedStale) {
        Listed.assign(Names.begin(), Names.end());
        ListedStale = false;
    }
    return Listed;
}

void TNameSet::Clear() {
    Names.clear();
    Listed.clear();
    ListedStale = false;
}

// --- TCallGraph ---------------------------------------------------------------------

void TCallGraph::AddFunction(const std::string& name) {
    // AllFuncsL decides duplicates on the lower-case form, so the first spelling of a name is the
    // one kept in AllFuncs; "TShape.Draw" also adds the class "TShape", the text before the first
    // dot.
    if (name.empty() || BeginsWithBlank(name)) return;
    if (!AllFuncsL.Add(LowerCase(name))) return;
    AllFuncs.Add(name);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) AllClasses.Add(name.substr(0, dot));
}

void TCallGraph::AddCall(const std::string& file, const std::string& caller,
                         const std::string& callee) {
    if (BeginsWithBlank(caller) || BeginsWithBlank(callee)) return;
    const TCalleeIndex& callees = CalleesOf(caller);
    const auto at = callees.find(callee);
    // A pair already indexed only counts one more call, and no second entry is made.
    if (at != callees.end()) {
        ++AllEntries[at->second].CallCount;
        return;
    }
    Append(TCallEntry(file, caller, callee), file);
    // The caller goes into AllFuncs once per run of calls from the same caller, which saves
    // lookups while one function's calls arrive together.
    if (caller != LastListedCaller) {
        AllFuncs.Add(caller);
        LastListedCaller = caller;
    }
}

std::string TCallGraph::Spelling(const std::string& name) const {
    const std::string* listed = AllFuncs.Find(name);
    return listed ? *listed : name;
}

// Stored entries keep their saved count, and Append's try_emplace leaves a pair that is already
// indexed pointing at its earlier entry.
void TCallGraph::AddStoredEntry(const std::string& fullFile, const std::string& caller,
                                const std::string& callee, std::int32_t count) {
    TCallEntry entry(fullFile, caller, callee);
    entry.CallCount = count;
    Append(std::move(entry), fullFile);
}

void TCallGraph::ResetInformationForFile(const std::string& file) {
    NoteLastAction("ResetInformationForFile");
    LastFilePositions = nullptr;  // the groups below may go
    const std::string own = ComparableName(file);
    // Output is counted by matches only when a results folder is set, so its empty form never
    // drops anything.
    const std::string output =
        ResultsDir.empty() ? std::string() : ComparableName(ResultsFileOf(file, false));
    const auto matches = [&](const std::string& comparable) {
        return comparable == own || (!ResultsDir.empty() && comparable == output);
    };
    for (const std::string* name : {&own, &output}) {
        const auto at = AbsoluteFiles.find(*name);
        if (at == AbsoluteFiles.end() || !matches(at->first)) continue;
        Drop(at->second);
        AbsoluteFiles.erase(at);
    }
    // Relative names are stored as written, so each one is made comparable now, against the
    // current working folder, before matching.
    for (auto at = RelativeFiles.begin(); at != RelativeFiles.end();) {
        if (matches(ComparableName(at->first))) {
            Drop(at->second);
            at = RelativeFiles.erase(at);
        } else {
            ++at;
        }
    }
    // Compacts once more than half the entries are gone: with 10 entries, 6 gone gives 12 > 10.
    if (2 * GoneCount > AllEntries.size()) Compact();
}

void TCallGraph::Drop(const TPositions& positions) {
    for (const std::size_t position : positions) {
        const TCallEntry& entry = AllEntries[position];
        TCalleeIndex& callees = CalleesOf(entry.Caller);
        const auto at = callees.find(entry.Callee);
        // The pair's index is removed only if it points at this entry, since it may point at an
        // earlier entry of the same pair that came from another file.
        if (at != callees.end() && at->second == position) callees.erase(at);
        Gone[position] = 1;
        ++GoneCount;
    }
}

const std::vector<TCallEntry>& TCallGraph::Entries() const {
    // Compacting first means callers never see a gone entry; AllEntries and the indexes change
    // even through this const call.
    Compact();
    return AllEntries;
}

void TCallGraph::Compact() const {
    if (GoneCount == 0) return;
    // Every place an index holds is of an entry that is not gone.
    std::vector<std::size_t> moved(AllEntries.size());
    // moved maps old positions to new ones: with entry 1 of 0..3 gone, 0, 2 and 3 become 0, 1 and
    // 2.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < AllEntries.size(); ++i) {
        if (Gone[i]) continue;
        if (kept != i) AllEntries[kept] = std::move(AllEntries[i]);
        moved[i] = kept++;
    }
    AllEntries.erase(AllEntries.begin() + static_cast<std::ptrdiff_t>(kept), AllEntries.end());
    // Every kept entry is live, so the flags start again as zeros of the new size.
    Gone.assign(kept, 0);
    GoneCount = 0;
    for (auto& [caller, callees] : PairIndex)
        for (auto& [callee, position] : callees)
            position = moved[position];
    for (auto* files : {&AbsoluteFiles, &RelativeFiles})
        for (auto& [file, positions] : *files)
            for (std::size_t& position : positions)
                position = moved[position];
}

void TCallGraph::Append(TCallEntry entry, const std::string& fullFile) {
    // The position is taken before the push so that the pair index and the file list both name the
    // new entry.
    const std::size_t position = AllEntries.size();
    CalleesOf(entry.Caller).try_emplace(entry.Callee, position);
    PositionsOfFile(fullFile).push_back(position);
    AllEntries.push_back(std::move(entry));
    Gone.push_back(0);
}

TCallGraph::TCalleeIndex& TCallGraph::CalleesOf(const std::string& caller) {
    if (LastCallees && caller == LastCaller) return *LastCallees;
    // Map values keep their place while other keys come.
    LastCallees = &PairIndex[caller];
    LastCaller = caller;
    return *LastCallees;
}

TCallGraph::TPositions& TCallGraph::PositionsOfFile(const std::string& fullFile) {
    if (LastFilePositions && fullFile == LastFile) return *LastFilePositions;
    // Map values keep their place while other keys come and go.
    LastFilePositions = IsAbsoluteName(fullFile) ? &AbsoluteFiles[ComparableName(fullFile)]
                                                 : &RelativeFiles[fullFile];
    LastFile = fullFile;
    return *LastFilePositions;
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
    // A file with no recorded date answers 0.
    const auto at = std::find_if(Dates.begin(), Dates.end(),
                                 [&](const auto& item) { return item.first == key; });
    return at == Dates.end() ? 0 : at->second;
}

void TCallGraph::Clear() {
    AllEntries.clear();
    Gone.clear();
    GoneCount = 0;
    PairIndex.clear();
    // Cached pointers are dropped along with their maps, so no later lookup reaches a cleared map.
    LastCallees = nullptr;
    AbsoluteFiles.clear();
    RelativeFiles.clear();
    LastFilePositions = nullptr;
    LastListedCaller.clear();
    AllFuncs.Clear();
    AllFuncsL.Clear();
    AllClasses.Clear();
    Dates.clear();
}

std::vector<std::string> DumpCallGraphState(const TCallGraph& graph, bool windowAssigned,
                                            std::size_t displayEntries) {
    // The entry count goes through Entries, so gone entries are compacted away before they are
    // counted.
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
