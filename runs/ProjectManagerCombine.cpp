// "&Combine Units" on the project manager's rows: the order, the engine's
// collection and the file written.

#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/PasPPrint.h"
#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/analyses/UsesScanner.h"
#include "engine/scanner/FolderCache.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/ProjectManager.h"
#include "runs/UnitCombiner.h"

namespace fs = std::filesystem;

namespace {

// The engine collects into `sections` while this lives, and never after.
class TCollectingInto {
  public:
    TCollectingInto(TPasPPrint& engine, TCombinedSections& sections) : Engine(engine) {
        Engine.PackageSections = &sections;
    }
    ~TCollectingInto() { Engine.PackageSections = nullptr; }
    TCollectingInto(const TCollectingInto&) = delete;
    TCollectingInto& operator=(const TCollectingInto&) = delete;

  private:
    TPasPPrint& Engine;
};

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The names of the combined units' uses clauses as their first mention
// writes them, by their lower-case form, scanning `files` in order.
std::map<std::string, std::string> FirstSpellings(const std::vector<std::string>& files) {
    std::map<std::string, std::string> spelling;
    for (const std::string& file : files) {
        TUsesScanner scanner;
        scanner.FileName = file;
        try {
            scanner.Scan(2);
        } catch (const std::exception&) {
            continue;  // the collection names what cannot be read
        }
        for (const auto* names : {&scanner.InterFaceUnits, &scanner.ImplementationUnits})
            for (const std::string& name : *names)
                spelling.emplace(LowerCase(name), name);
    }
    return spelling;
}

}  // namespace

// A used unit keeps the spelling of its file where the project finds units
// (on a system whose unit files are found by their exact or lower-case
// name, "_instr_" would miss "_Instr_.pas"), else of its first mention.
std::map<std::string, std::string> TProjectManager::UsedUnitSpellings(
    const TCombinedSections& sections, const std::vector<std::string>& combined) const {
    std::vector<std::string> folders{DprDir.empty() ? std::string(".") : DprDir};
    for (const std::string& folder : UnitSearchFolders())
        folders.push_back(folder);
    TFolderCache listings;
    const std::map<std::string, std::string> mentioned = FirstSpellings(combined);
    std::map<std::string, std::string> spelling;
    for (const auto* units : {&sections.InterfaceUnits, &sections.ImplementationUnits})
        for (const std::string& name : *units) {
            const std::string file = FindFileInFolders(name + ".pas", folders, listings);
            if (!file.empty())
                spelling[name] = fs::path(file).stem().string();
            else if (const auto first = mentioned.find(name); first != mentioned.end())
                spelling[name] = first->second;
        }
    return spelling;
}

std::string TProjectManager::CombineSelectedUnits() {
    std::vector<std::string> files;
    std::vector<bool> selected;
    for (const TProjectRow& row : Rows) {
        files.push_back(row.Module.ModuleFile);
        selected.push_back(row.Selected && !row.Missing());
    }
    const TCombineOrder order =
        OrderByInterfaceUses(files, selected, [this](const std::string& file) {
            TUsesScanner scanner;
            scanner.FileName = file;
            try {
                scanner.Scan(1);
            } catch (const std::exception& error) {
                Warn(error.what());
            }
            return scanner.InterFaceUnits;
        });
    if (!order.Cycle.empty())
        Warn("Combine Units: the interface uses of these units form a cycle: " +
             JoinedNames(order.Cycle));

    TCombinedSections sections;
    {
        TCollectingInto collecting(Engine, sections);
        for (const int index : order.Order) {
            const std::string& file = files[static_cast<std::size_t>(index)];
            sections.Interface += "// interface of " + file + "\n";
            sections.Implementation += "// implementation of " + file + "\n";
            sections.Initialization += "// initialization of " + file + "\n";
            sections.Finalization += "// finalization of " + file + "\n";
            Engine.SetFileName(file);
            Engine.InstrumentAction = tia_package;
            try {
                Engine.ParserExecute();
            } catch (const std::exception& error) {
                // The next unit follows; this one's empty lines stay out.
                Warn(error.what());
                continue;
            }
            sections.Interface += "\n";
            sections.Implementation += "\n";
        }
    }

    // The combined units are now part of the new unit: a clause naming one
    // of them would name a unit the combined one replaces.
    for (const int index : order.Order) {
        const std::string name = UnitNameOf(files[static_cast<std::size_t>(index)]);
        sections.InterfaceUnits.erase(name);
        sections.ImplementationUnits.erase(name);
    }
    std::vector<std::string> combined;
    for (const int index : order.Order)
        combined.push_back(files[static_cast<std::size_t>(index)]);
    const std::map<std::string, std::string> spelling = UsedUnitSpellings(sections, combined);
    const std::string target = CombinedUnitFileName(DprDir.empty() ? "." : DprDir);
    const std::string unitName = fs::path(target).stem().string();
    try {
        SafeWriteFile(target, CombinedUnitText(unitName, sections, spelling));
    } catch (const std::exception& error) {
        Warn("Combine Units: " + target + " could not be written: " + error.what());
        return {};
    }
    return target;
}
