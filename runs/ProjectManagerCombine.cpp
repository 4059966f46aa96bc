// "&Combine Units" on the project manager's rows: the order, the engine's
// collection and the file written.

#include <filesystem>
#include <stdexcept>

#include "engine/PasPPrint.h"
#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/analyses/UsesScanner.h"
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

}  // namespace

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
    const std::string target = CombinedUnitFileName(DprDir.empty() ? "." : DprDir);
    const std::string unitName = fs::path(target).stem().string();
    try {
        SafeWriteFile(target, CombinedUnitText(unitName, sections));
    } catch (const std::exception& error) {
        Warn("Combine Units: " + target + " could not be written: " + error.what());
        return {};
    }
    return target;
}
