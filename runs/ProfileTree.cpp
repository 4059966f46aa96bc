/*
 * Turns a flat list of profile entries into a tree of root, units and routines plus a per-unit
 * totals list, in one pass, then orders every level by time. Maps from names to positions for
 * units, for routines per unit and for module rows merge a unit or routine met again later into
 * its first node instead of adding a second one. The pass tells a new unit run or routine run only
 * by comparing each entry with the one before it, so the entries' order decides which times are
 * counted.
 */
#include "runs/ProfileTree.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace {

// Sorts each level highest time first; stable_sort keeps the first-read order among equal times,
// and the recursion visits every node once.
void SortByTime(TProfileNode& node) {
    std::stable_sort(node.Children.begin(), node.Children.end(),
                     [](const TProfileNode& a, const TProfileNode& b) { return a.Time > b.Time; });
    for (TProfileNode& child : node.Children)
        SortByTime(child);
}

// Finds or appends the child named `text`; `index` maps names to positions.
TProfileNode& ChildNamed(TProfileNode& parent, std::unordered_map<std::string, std::size_t>& index,
                         const std::string& text, std::int64_t initialTime) {
    // try_emplace stores the future position only for a new name, so the push_back below lands
    // exactly at that index; children are only ever appended, so stored positions stay valid.
    const auto [at, added] = index.try_emplace(text, parent.Children.size());
    if (added) parent.Children.push_back({text, initialTime, {}});
    return parent.Children[at->second];
}

}  // namespace

std::string RoutineText(const TProfileEntry& entry) {
    return entry.RoutineName.empty() ? kUnnamedRoutine : entry.RoutineName;
}

TProfileTree BuildProfileTree(const std::string& projectFile,
                              const std::vector<TProfileEntry>& entries) {
    TProfileTree tree;
    tree.Root.Text = std::filesystem::path(projectFile).filename().string();
    std::unordered_map<std::string, std::size_t> unitIndex;
    std::unordered_map<std::string, std::unordered_map<std::string, std::size_t>> routineIndex;
    std::unordered_map<std::string, std::size_t> moduleIndex;

    const TProfileEntry* previous = nullptr;
    TModuleTotals* module = nullptr;
    for (const TProfileEntry& entry : entries) {
        // A new unit node starts at -1; the first entry of its run lifts it to 0 below.
        TProfileNode& unit = ChildNamed(tree.Root, unitIndex, entry.UnitName, -1);
        // A unit met again after another unit reuses its existing node and module row.
        const bool newUnit = !previous || previous->UnitName != entry.UnitName;
        if (newUnit) {
            const auto [at, added] = moduleIndex.try_emplace(entry.UnitName, tree.Modules.size());
            if (added) tree.Modules.push_back({entry.UnitName, 0, 0});
            // Taken after the push_back, so a reallocation of Modules cannot leave the pointer
            // dangling; it stays in use for the whole run.
            module = &tree.Modules[at->second];
            if (unit.Time < 0) unit.Time = 0;
        }
        module->Hits += entry.HitCount;
        // Only the first entry of each routine run adds time: entries A(5), A(3), B(2), A(4) of
        // one unit give A 9, B 2 and the unit 11.
        if (newUnit || previous->RoutineName != entry.RoutineName) {
            ChildNamed(unit, routineIndex[entry.UnitName], RoutineText(entry), 0).Time +=
                entry.TimeMs;
            unit.Time += entry.TimeMs;
            module->Time += entry.TimeMs;
        }
        previous = &entry;
    }
    SortByTime(tree.Root);
    return tree;
}
