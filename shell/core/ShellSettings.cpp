/*
 * Reads and writes the shell settings through two ISettingsStore objects, one for the general
 * values and one for the pattern rules. The tables kBoolValues and kNumberValues describe the
 * boolean and numeric fields, so Load() and Save() use the same names for them. Load() first
 * restores every default, including the engine globals. A stored value then overrides a default
 * only when it is present and, for numbers, in range. The user names are copied into engine
 * globals, so the engine sees the loaded values.
 */
#include "shell/core/ShellSettings.h"

#include <algorithm>
#include <type_traits>

#include "engine/blocks/UserNames.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/PascalScanner.h"
#include "shell/core/ExcludedUnits.h"
#include "shell/core/SearchPath.h"

namespace {

using Settings = TShellSettings;

// A number field and the range of values it accepts; a stored value outside
// the range is ignored.
struct NumberValue {
    const char* Name;
    std::int64_t (*Get)(const Settings&);
    void (*Set)(Settings&, std::int64_t);
    std::int64_t Min;
    std::int64_t Max;
};

template <auto Member>
constexpr NumberValue Number(const char* name, std::int64_t min, std::int64_t max) {
    // The lambdas capture nothing, because Member is a template argument, so they convert to the
    // plain function pointers Get and Set.
    return {name, [](const Settings& s) { return static_cast<std::int64_t>(s.*Member); },
            [](Settings& s, std::int64_t value) {
                s.*Member = static_cast<std::remove_cvref_t<decltype(s.*Member)>>(value);
            },
            min, max};
}

struct BoolValue {
    const char* Name;
    bool Settings::*Field;
};

constexpr BoolValue kBoolValues[] = {
    {"TakeProjects", &Settings::TakeProjects},
    {"ZipDFM", &Settings::ZipDFM},
    {"IgnoreVCLSource", &Settings::IgnoreVCLSource},
    {"ShowComp", &Settings::ShowComp},
    {"ScanImpl", &Settings::ScanImpl},
    {"CgiSelfUpdate", &Settings::CgiSelfUpdate},
};

constexpr NumberValue kNumberValues[] = {
    Number<&Settings::ReloadFile>("ReloadFile", 0, 255),
    Number<&Settings::ProfilerRes>("ProfilerRes", 0, 4),
    Number<&Settings::Language>("Language", 0, 1),
};

std::string anomalyName(std::size_t item) {
    return "Anomalies" + std::to_string(item);
}

std::string historyName(std::size_t item) {
    return "History" + std::to_string(item);
}

// Takes a stored text into `target`; an empty stored text is taken only when
// `emptyTaken`.
void readText(const ISettingsStore& store, const char* name, std::string& target,
              bool emptyTaken = true) {
    const std::optional<std::string> value = store.ReadString(name);
    if (value && (emptyTaken || !value->empty())) target = *value;
}

void loadRules(Settings& settings, const ISettingsStore& rules) {
    const std::optional<std::int64_t> count = rules.ReadInteger("n");
    // A missing or negative count keeps the built-in rules set by the constructor; otherwise the
    // stored list replaces them.
    if (!count || *count < 0) return;
    settings.AllRules.clear();
    settings.EnabledRules.clear();
    for (std::int64_t i = 1; i <= *count; ++i) {
        const std::optional<std::string> rule = rules.ReadString(std::to_string(i));
        // A missing entry is skipped, so the list can end up shorter than the stored count.
        if (!rule) continue;
        settings.AllRules.push_back(*rule);
        if (rules.ReadBool("Enable" + std::to_string(i), false).value_or(false))
            settings.EnabledRules.push_back(*rule);
    }
}

void saveRules(const Settings& settings, ISettingsStore& rules) {
    rules.WriteInteger("n", static_cast<std::int64_t>(settings.AllRules.size()));
    for (std::size_t i = 0; i < settings.AllRules.size(); ++i) {
        const std::string& rule = settings.AllRules[i];
        // The enabled state is found by text, so rules with the same text are written with the
        // same flag.
        const bool enabled = std::find(settings.EnabledRules.begin(), settings.EnabledRules.end(),
                                       rule) != settings.EnabledRules.end();
        rules.WriteString(std::to_string(i + 1), rule);
        rules.WriteInteger("Enable" + std::to_string(i + 1), enabled ? 1 : 0);
    }
}

void resetEngineGlobals() {
    LibPath.clear();
    CompilerSyms.clear();
    PredefSyms = "DELPHI32;WIN32;DFS_WIN32;VER100";
    SetCompilerOptionFlags("");
}

}  // namespace

// By default every built-in rule is listed and enabled, and the user names are the logged-on
// user's name cut to their lengths.
TShellSettings::TShellSettings()
    : ExcludeUnits(DefaultExcludedUnits()), AllRules(BuiltInRules()), EnabledRules(BuiltInRules()) {
    const std::string user = LoggedOnUserName();
    UserNameShort = user.substr(0, UserNameShortLength);
    UserNameLong = user.substr(0, UserNameLongLength);
}

void TShellSettings::Load(const ISettingsStore& key, const ISettingsStore& rules,
                          const std::optional<TFpcInstallation>& installation) {
    *this = TShellSettings();
    // The engine globals are not members, so the reset above leaves them untouched; they are reset
    // here, before any stored value is read.
    resetEngineGlobals();
    if (installation) {
        CompilerPath = installation->Compiler;
        LibPath = installation->LibPath;
    }
    loadRules(*this, rules);

    for (std::size_t item = 0; item < Anomalies.size(); ++item)
        if (key.ReadBool(anomalyName(item), false).value_or(false)) Anomalies.set(item);

    // An empty stored compiler path or library path does not replace the installation's values
    // taken above.
    readText(key, "DCC32", CompilerPath, false);
    readText(key, "LibPath", LibPath, false);
    // Duplicates are removed from the library path whichever source it came from.
    LibPath = UniqueEntries(LibPath);
    readText(key, "CompilerSyms", CompilerSyms);
    readText(key, "PredefSyms", PredefSyms);
    readText(key, "UserNameShort", UserNameShort);
    UserNameShort.resize(std::min(UserNameShort.size(), UserNameShortLength));
    readText(key, "UserNameLong", UserNameLong);
    UserNameLong.resize(std::min(UserNameLong.size(), UserNameLongLength));
    ::UserNameShort = UserNameShort;
    ::UserNameLong = UserNameLong;
    for (const BoolValue& value : kBoolValues)
        if (const std::optional<bool> on = key.ReadBool(value.Name, this->*value.Field))
            this->*value.Field = *on;
    for (const NumberValue& value : kNumberValues) {
        const std::optional<std::int64_t> number = key.ReadNumber(value.Name, value.Get(*this));
        // A stored ProfilerRes of 7 is outside 0 to 4 and is ignored, which leaves the default.
        if (number && *number >= value.Min && *number <= value.Max) value.Set(*this, *number);
    }
    if (const std::optional<std::string> letters = key.ReadString("CompilerSwitches"))
        SetCompilerOptionFlags(*letters);
    readText(key, "ExcludeUnits", ExcludeUnits);

    for (std::size_t item = 0; item < HistorySize; ++item) {
        const std::optional<std::string> caption = key.ReadString(historyName(item));
        // History is read up to the first missing item, at most HistorySize captions.
        if (!caption) break;
        History.push_back(*caption);
    }
}

void TShellSettings::Save(ISettingsStore& key, ISettingsStore& rules) const {
    saveRules(*this, rules);
    for (std::size_t item = 0; item < Anomalies.size(); ++item)
        key.WriteInteger(anomalyName(item), Anomalies.test(item) ? 1 : 0);
    key.WriteString("DCC32", CompilerPath);
    key.WriteString("LibPath", LibPath);
    key.WriteString("CompilerSyms", CompilerSyms);
    key.WriteString("PredefSyms", PredefSyms);
    key.WriteString("UserNameShort", UserNameShort);
    key.WriteString("UserNameLong", UserNameLong);
    for (const BoolValue& value : kBoolValues)
        key.WriteInteger(value.Name, this->*value.Field);
    for (const NumberValue& value : kNumberValues)
        key.WriteInteger(value.Name, value.Get(*this));
    // The compiler switches are saved as the letters of the options that are on, the same text
    // Load() passes to SetCompilerOptionFlags().
    key.WriteString("CompilerSwitches", GetOnOptionLetters());
    key.WriteString("ExcludeUnits", ExcludeUnits);
    for (std::size_t item = 0; item < History.size() && item < HistorySize; ++item)
        key.WriteString(historyName(item), History[item]);
}
