/*
 * Prepares a combined unit from several Pascal units. OrderByInterfaceUses orders the selected
 * files so that each follows the selected units its interface uses, and reports the files left
 * waiting. CombinedUnitFileName picks a file name not taken in the folder. CombinedUnitText
 * assembles the given sections and uses clauses into one unit with CR LF line ends.
 */
#include "runs/UnitCombiner.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/Utilities.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEol = "\r\n";

// Backslashes become slashes first, so "Src\Unit1.PAS" gives "unit1.pas" on any platform.
std::string LowerFileName(const std::string& file) {
    std::string name = file;
    ReplaceAll(name, "\\", "/");
    return LowerCase(fs::path(name).filename().string());
}

// `text` with every line break (CR LF, LF or CR) as CR LF.
std::string WithCrLf(const std::string& text) {
    std::string result;
    // The extra sixteenth of space leaves room for bare LF or CR breaks that grow to two bytes.
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // CR LF is one break, so it is not doubled.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += kEol;
        } else if (text[i] == '\n') {
            result += kEol;
        } else {
            result += text[i];
        }
    }
    return result;
}

void AppendUses(std::string& text, const std::set<std::string>& units,
                const std::map<std::string, std::string>& spelling) {
    text += "uses";
    text += kEol;
    std::size_t left = units.size();
    for (const std::string& unit : units) {
        const auto spelled = spelling.find(unit);
        text +=
            "  " + (spelled == spelling.end() ? unit : spelled->second) + (--left == 0 ? ";" : ",");
        text += kEol;
    }
}

}  // namespace

TCombineOrder OrderByInterfaceUses(
    const std::vector<std::string>& files, const std::vector<bool>& selected,
    const std::function<std::vector<std::string>(const std::string& file)>& interfaceUses) {
    std::vector<std::string> names;
    for (const std::string& file : files)
        names.push_back(LowerFileName(file));
    // (user, used) by lower-case file name
    std::vector<std::pair<std::string, std::string>> dependencies;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!selected[i]) continue;
        for (const std::string& used : interfaceUses(files[i])) {
            // A used unit matches a file only through its name plus ".pas", and only when that
            // file is selected; any other used unit is ignored.
            const std::string usedName = LowerCase(used) + ".pas";
            const auto row = std::find(names.begin(), names.end(), usedName);
            if (row != names.end() && selected[static_cast<std::size_t>(row - names.begin())])
                dependencies.emplace_back(names[i], usedName);
        }
    }
    TCombineOrder result;
    std::vector<bool> placed(files.size(), false);
    // A file waits while any remaining dependency names it as the user.
    const auto waits = [&](const std::string& name) {
        return std::any_of(dependencies.begin(), dependencies.end(),
                           [&](const auto& dependency) { return dependency.first == name; });
    };
    bool progress = true;
    // Each pass places every selected file that no longer waits and drops the dependencies on it.
    // Passes stop when none remain or a pass places nothing. For example, with A using B, B is
    // placed first and A follows below.
    while (!dependencies.empty() && progress) {
        progress = false;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!selected[i] || placed[i] || waits(names[i])) continue;
            placed[i] = true;
            progress = true;
            result.Order.push_back(static_cast<int>(i));
            std::erase_if(dependencies,
                          [&](const auto& dependency) { return dependency.second == names[i]; });
        }
    }
    // Users still waiting either sit in a cycle or wait on one; each is listed once.
    for (const auto& dependency : dependencies)
        if (std::find(result.Cycle.begin(), result.Cycle.end(), dependency.first) ==
            result.Cycle.end())
            result.Cycle.push_back(dependency.first);
    // Files not placed, cycle members included, follow in their original order.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (selected[i] && !placed[i]) result.Order.push_back(static_cast<int>(i));
    return result;
}

std::string CombinedUnitFileName(const std::string& folder) {
    std::set<std::string> taken;
    std::error_code error;
    // An unreadable folder sets error and yields no entries, so the plain name is used.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        taken.insert(LowerCase(entry.path().filename().string()));
    std::string name = "CombinedUnit.pas";
    // Names compare in lower case, so an existing "combinedunit.pas" makes "CombinedUnit1.pas" the
    // next name tried.
    for (int number = 1; taken.contains(LowerCase(name)); ++number)
        name = "CombinedUnit" + std::to_string(number) + ".pas";
    return (fs::path(folder) / name).string();
}

std::string CombinedUnitText(const std::string& unitName, const TCombinedSections& sections,
                             const std::map<std::string, std::string>& spelling) {
    std::string text = "unit " + unitName + "; // combined by Brindlewick";
    text += kEol;
    text += kEol;
    text += "interface";
    text += kEol;
    text += kEol;
    // The interface uses clause is followed by a blank line; the implementation clause below is
    // not.
    if (!sections.InterfaceUnits.empty()) {
        AppendUses(text, sections.InterfaceUnits, spelling);
        text += kEol;
    }
    // No break is added after the interface text, so "implementation" starts right after its last
    // character.
    text += WithCrLf(sections.Interface);
    text += "implementation";
    text += kEol;
    text += kEol;
    if (!sections.ImplementationUnits.empty())
        AppendUses(text, sections.ImplementationUnits, spelling);
    text += WithCrLf(sections.Implementation);
    // The implementation, initialization and finalization keywords each get a break added before
    // them, but "end." follows the finalization text directly.
    text += kEol;
    text += "initialization";
    text += kEol;
    text += WithCrLf(sections.Initialization);
    text += kEol;
    text += "finalization";
    text += kEol;
    text += WithCrLf(sections.Finalization);
    text += "end.";
    text += kEol;
    return text;
}
