#pragma once
// The call graph of a project: which routine calls which, in which file, how
// often. Filled by parses under tia_callgraph (through TCallGraphSink) and by
// the project's ".cg" file (CallGraphFile.h); read by the call-graph window.
//
// Routine lists are sorted without regard to case and keep a name's first
// spelling, which is the one shown. Calls are compared case-sensitively: "log" and "Log" called
// from one routine are two entries, but one routine of the list. A name beginning with a blank is
// never recorded.

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runs/CallGraphUnits.h"

// Shifts and xors the bytes of caller, then callee (32 bits, wrapping).
std::int32_t CallHash(const std::string& caller, const std::string& callee);

// One caller-callee pair, kept with the first file in which it was found.
struct TCallEntry {
    TCallEntry(const std::string& file, const std::string& caller, const std::string& callee);

    std::int32_t Hash = 0;
    std::string FileName;  // without folder
    std::string FilePath;  // folder with its trailing separator ("/" or "\")
    std::string Caller;    // "Class.Method" or the plain name
    std::string Callee;
    std::int32_t CallCount = 1;

    std::string FullFileName() const { return FilePath + FileName; }
};

// A sorted list of names that compares without regard to ASCII case and
// ignores a name already present in any spelling. A build adds thousands of
// names in no particular order, so they are kept in a tree; the list is laid
// out when it is read.
class TNameSet {
  public:
    // False when the name was already present.
    bool Add(const std::string& name);
    bool Contains(const std::string& name) const;
    // The name as it was first added, in any spelling of it; nullptr when absent.
    const std::string* Find(const std::string& name) const;
    const std::vector<std::string>& Items() const;
    std::size_t Count() const { return Names.size(); }
    void Clear();

  private:
    struct TLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    std::set<std::string, TLess> Names;
    // Names in order, as Items() last laid them out; stale once one is added.
    mutable std::vector<std::string> Listed;
    mutable bool ListedStale = false;
};

class TCallGraph : public ICallGraphUnits {
  public:
    void AddFunction(const std::string& name);
    void AddCall(const std::string& file, const std::string& caller, const std::string& callee);
    // Appends an entry read from a ".cg" file, with its stored count.
    void AddStoredEntry(const std::string& fullFile, const std::string& caller,
                        const std::string& callee, std::int32_t count);

    // Drops the entries of `file` and of its output in the results folder
    // (absolute, normalised names compared in lower case), so that a unit
    // parsed again is never counted twice.
    void ResetInformationForFile(const std::string& file) override;
    void SetMakeDate(const std::string& file, std::int32_t date) override;
    std::int32_t GetMakeDate(const std::string& file) const override;

    // Empties every list.
    void Clear();
    bool IsProjectRoutine(const std::string& name) const { return AllFuncsL.Contains(name); }
    // A routine's name in its first spelling (the engine names a callee as it resolved it, often
    // in lower case), or `name` itself for a routine the list does not hold.
    std::string Spelling(const std::string& name) const;

    // In order of recording, without the entries of units since reset.
    const std::vector<TCallEntry>& Entries() const;
    const TNameSet& Funcs() const { return AllFuncs; }
    const TNameSet& FuncsLower() const { return AllFuncsL; }
    const TNameSet& Classes() const { return AllClasses; }
    // (lower-case file name without folder, date), sorted by name.
    const std::vector<std::pair<std::string, std::int32_t>>& MakeDates() const { return Dates; }

  private:
    // Places in AllEntries. They hold until Compact(), which renumbers them.
    using TPositions = std::vector<std::size_t>;
    // Callee -> place of the first entry of that pair, for one caller.
    using TCalleeIndex = std::unordered_map<std::string, std::size_t>;

    void Append(TCallEntry entry, const std::string& fullFile);
    // The places of the entries recorded under `fullFile`.
    TPositions& PositionsOfFile(const std::string& fullFile);
    // The pairs recorded for `caller`, made empty when new.
    TCalleeIndex& CalleesOf(const std::string& caller);
    // Marks the entries gone and takes them out of the pair index.
    void Drop(const TPositions& positions);
    // Closes the gaps left by dropped entries and renumbers the places the
    // indexes hold (the indexes are caches of the list, so a reader may).
    void Compact() const;

    // Dropped entries are only marked in Gone and closed up when the list is next
    // read (or when they outnumber the rest): a project rebuilt unit by unit would
    // otherwise move the whole list once per unit.
    mutable std::vector<TCallEntry> AllEntries;
    mutable std::vector<char> Gone;  // one mark per entry of AllEntries
    mutable std::size_t GoneCount = 0;
    // Caller -> its callees' first entries. A caller keeps its (maybe empty)
    // index until Clear(), so LastCallees stays valid till then: the engine
    // reports a routine's calls one after another, and most of them are looked
    // up in a small index without searching for the caller.
    mutable std::unordered_map<std::string, TCalleeIndex> PairIndex;
    std::string LastCaller;
    TCalleeIndex* LastCallees = nullptr;
    // The entries of each file, found by what a reset compares: entries under an
    // absolute name by its normalised lower-case form, worked out once per file
    // (normalising costs a system call); those under a relative name by the name
    // itself, normalised at each reset, as its meaning follows the working folder.
    mutable std::unordered_map<std::string, TPositions> AbsoluteFiles;
    mutable std::unordered_map<std::string, TPositions> RelativeFiles;
    // The engine records a unit's calls one after another under one file name:
    // its places are kept at hand until another file comes or a reset drops some.
    std::string LastFile;
    TPositions* LastFilePositions = nullptr;
    // The last caller known to be in AllFuncs, which only grows until Clear():
    // a routine's calls come one after another, and the sorted list need not be
    // searched for each of them.
    std::string LastListedCaller;
    TNameSet AllFuncs;
    TNameSet AllFuncsL;
    TNameSet AllClasses;
    std::vector<std::pair<std::string, std::int32_t>> Dates;
};

// The lines the bug mail shows of the call graph's state.
std::vector<std::string> DumpCallGraphState(const TCallGraph& graph, bool windowAssigned,
                                            std::size_t displayEntries);
