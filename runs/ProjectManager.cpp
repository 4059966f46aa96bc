/*
 * Keeps the project list, one row per unit file of a ".dpr" project with its branch range and
 * metrics, and drives the engine over the selected rows. OpenProject clears all state, adds rows
 * through AddUnit, which reads each module's detected branch range and raises max_hit, then writes
 * the runtime unit and sorts. CompleteUnits adds the units that listed files use. Each job points
 * the engine at one row, parses, and feeds the result back through UpdateUnitMetrics and
 * SetUnitBranches, and SetUnitBranches rewrites the runtime unit. For its lifetime the manager is
 * the engine's project host.
 */
#include "runs/ProjectManager.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/PasPPrint.h"
#include "engine/ResultsPlace.h"
#include "engine/SafeFile.h"
#include "engine/Utilities.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/analyses/UsesScanner.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/ProfileFiles.h"
#include "runs/RuntimeUnit.h"

namespace fs = std::filesystem;

namespace {

// Backslashes become slashes, so filename() splits Windows paths on any platform.
std::string FileNamePart(const std::string& file) {
    std::string name = file;
    ReplaceAll(name, "\\", "/");
    return fs::path(name).filename().string();
}

std::string LowerFileNamePart(const std::string& file) {
    return LowerCase(FileNamePart(file));
}

bool IsFile(const std::string& path) {
    std::error_code error;
    // The error_code overload makes an unreachable path count as no file instead of throwing.
    return fs::is_regular_file(path, error);
}

// A module that cannot be read holds no ranges.
std::string ModuleText(const std::string& path) {
    try {
        return ReadWholeFile(path);
    } catch (const std::runtime_error&) {
        return {};
    }
}

// The lower-case file-name part of a unit file, also of a name in
// parentheses, so that a missing unit is recognised under either form.
std::string ListedName(const std::string& file) {
    // "(units\Foo.pas)" gives "foo.pas)" from the file-name part, then "foo.pas" once the
    // parenthesis is dropped.
    std::string name = LowerFileNamePart(file);
    if (name.starts_with("(")) name.erase(0, 1);
    if (name.ends_with(")")) name.pop_back();
    return name;
}

// The file name of a used unit as the completion scan lists it: a unit name
// (or a file name from an entry with "in", which comes without ".pas") gets
// ".pas"; a name that already ends in ".pas" or ".pp" stays.
std::string WithPascalExtension(const std::string& name) {
    // "Forms" gives "Forms.pas"; "Unit1.PAS" and "a.pp" stay as they are, since the test is made
    // on the lower-case copy.
    const std::string lower = LowerCase(name);
    return lower.ends_with(".pas") || lower.ends_with(".pp") ? name : name + ".pas";
}

// Progress receiver used when none is set, so the code never tests for null.
IUnitsProgress NoUnitsProgress;

}  // namespace

std::string TProjectRow::BranchesText() const {
    if (!Instrumented) return {};
    const std::int32_t first = Module.FirstBranch;
    const std::int32_t last = Module.LastBranch;
    // A row with branches 11 to 20 shows "11 - 20 = 10".
    return std::to_string(first) + " - " + std::to_string(last) + " = " +
           std::to_string(last - first + 1);
}

TProjectManager::TProjectManager(TPasPPrint& engine)
    : Engine(engine), PreviousHost(engine.ProjectHost) {
    // The previous host is kept so the destructor can put it back.
    Engine.ProjectHost = this;
}

TProjectManager::~TProjectManager() {
    MetricsCache.Close();
    SetResultsProject({});
    Engine.ProjectHost = PreviousHost;
}

// --- The list ------------------------------------------------------------------

void TProjectManager::OpenProject(const std::string& projectFile,
                                  const std::vector<std::string>& units, bool runtimeUnitAdded) {
    // Starts from a clean state, with max_hit at -1 and no runtime unit known as added.
    ClearProject();
    DprFile = fs::absolute(projectFile).lexically_normal().string();
    DprDir = fs::path(DprFile).parent_path().string() + "/";
    SetResultsProject(DprFile);
    MetricsCache.Open(DprFile);
    // Known before the runtime unit is written, so that a project file that
    // already names it is not parsed again.
    RuntimeUnitAdded = runtimeUnitAdded;
    IUnitsProgress& progress = UnitsProgress ? *UnitsProgress : NoUnitsProgress;
    progress.beginUnits(static_cast<int>(units.size()));
    for (const std::string& unit : units) {
        AddUnit(unit);
        progress.unitDone();
    }
    progress.endUnits();
    // max_hit is still -1 unless some opened unit was found instrumented; only then is the runtime
    // unit written here.
    if (max_hit >= 0) WriteInstrUnit();
    SortRows();
}

// Units whose file is missing come after the others.
void TProjectManager::SortRows() {
    std::stable_sort(Rows.begin(), Rows.end(), [](const TProjectRow& a, const TProjectRow& b) {
        // Rows with an existing file come first, each group ordered by caption.
        if (a.Missing() != b.Missing()) return b.Missing();
        return a.Caption < b.Caption;
    });
}

void TProjectManager::ClearProject() {
    MetricsCache.Close();
    DprFile.clear();
    DprDir.clear();
    SetResultsProject({});
    Rows.clear();
    max_hit = -1;
    RuntimeUnitAdded = false;
}

int TProjectManager::AddUnit(const std::string& file) {
    // Returns -1 for an excluded unit, otherwise the new row's index.
    if (IsExcludedUnit(file)) return -1;
    std::string name = file;
    ReplaceAll(name, "\\", "/");
    // A relative name is resolved against the project folder.
    const fs::path path = fs::path(name).is_absolute() ? fs::path(name) : fs::path(DprDir) / name;
    TProjectRow& row = Rows.emplace_back(path.string());
    const std::string relative =
        fs::path(row.Module.ModuleFile).lexically_relative(DprDir).generic_string();
    // Such a row gets a parenthesised caption and no range or metrics are read for it.
    if (!IsFile(row.Module.ModuleFile) || name.starts_with("(")) {
        row.Caption = name.starts_with("(") ? name : "(" + relative + ")";
        return static_cast<int>(Rows.size()) - 1;
    }
    row.Caption = relative;
    const TDetectedRange range = DetectBranchRange(ModuleText(row.Module.ModuleFile));
    if (range.Instrumented) {
        row.Instrumented = true;
        row.Module.FirstBranch = range.FirstBranch;
        row.Module.LastBranch = range.LastBranch;
        // max_hit is the highest last branch of any instrumented unit.
        max_hit = std::max(max_hit, range.LastBranch);
    }
    MetricsCache.LoadUnitMetrics(row);
    return static_cast<int>(Rows.size()) - 1;
}

// Rows added on the way are scanned too: the loop runs to the current end.
void TProjectManager::CompleteUnits() {
    TUsesScanner scanner;
    // Indexing is used because AddUsedUnits appends to Rows, which can reallocate; row is not used
    // after that call.
    for (std::size_t index = 0; index < Rows.size(); ++index) {
        const TProjectRow& row = Rows[index];
        if (row.Missing() || !IsFile(row.Module.ModuleFile)) continue;
        scanner.FileName = row.Module.ModuleFile;
        try {
            scanner.Scan(2);
        } catch (const std::exception& error) {
            Warn(error.what());
            continue;
        }
        AddUsedUnits(scanner.InterFaceUnits);
        AddUsedUnits(scanner.ImplementationUnits);
    }
    SortRows();
}

// Names are looked up in the project folder; a unit without a file is listed
// in parentheses, so that it shows but is never processed.
void TProjectManager::AddUsedUnits(const std::vector<std::string>& units) {
    for (const std::string& name : units) {
        if (IsExcludedUnit(name)) continue;
        const std::string source = WithPascalExtension(name);
        // For "Forms" the lookups are "Forms", then "Forms.pp", then "Forms.pas"; when none is
        // found the entry becomes "(Forms.pas)".
        std::string file = FindSourceFile(name, "", DprDir);
        // A bare name is looked for as the compiler does: ".pp" before ".pas".
        if (file.empty() && !HasExtension(name)) file = FindSourceFile(name + ".pp", "", DprDir);
        if (file.empty()) file = FindSourceFile(source, "", DprDir);
        const std::string entry =
            file.empty() ? "(" + source + ")" : fs::path(file).lexically_normal().string();
        // IsListed compares file-name parts without parentheses, so a unit found in another folder
        // or already listed as missing is not added twice.
        if (!IsListed(entry)) AddUnit(entry);
    }
}

bool TProjectManager::IsListed(const std::string& file) const {
    const std::string wanted = ListedName(file);
    return std::any_of(Rows.begin(), Rows.end(), [&wanted](const TProjectRow& row) {
        return ListedName(row.Module.ModuleFile) == wanted;
    });
}

void TProjectManager::SelectAll() {
    for (TProjectRow& row : Rows)
        row.Selected = !row.Missing();
}

// --- Branch ranges ----------------------------------------------------------------

TProjectRow* TProjectManager::FindRow(const std::string& file) {
    // Only the file-name part is compared, so among units of the same name in different folders
    // the first row wins.
    const std::string wanted = LowerFileNamePart(file);
    for (TProjectRow& row : Rows)
        if (LowerFileNamePart(row.Caption) == wanted) return &row;
    return nullptr;
}

void TProjectManager::RecomputeMaxHit() {
    max_hit = -1;
    // Rows cleared through mode 1 hold -1 and so raise nothing; with no rows max_hit stays -1.
    for (const TProjectRow& row : Rows)
        max_hit = std::max(max_hit, row.Module.LastBranch);
}

void TProjectManager::SetUnitBranches(const std::string& file, int mode, std::int32_t first,
                                      std::int32_t last) {
    if (TProjectRow* row = FindRow(file)) {
        // Mode 0 stores a new range, mode 1 clears it; any other mode changes no range. The
        // metrics are stored and the runtime unit written in every case, even when no row matches.
        if (mode == 0) {
            row->Instrumented = true;
            row->Module.FirstBranch = first;
            row->Module.LastBranch = last;
            // Only raises max_hit; lowering it takes the full recount that mode 1 runs.
            max_hit = std::max(max_hit, last);
        } else if (mode == 1) {
            row->Instrumented = false;
            row->Module.FirstBranch = -1;
            row->Module.LastBranch = -1;
            RecomputeMaxHit();
        }
        MetricsCache.StoreUnitMetrics(*row);
    }
    WriteInstrUnit();
}

void TProjectManager::UpdateUnitMetrics() {
    TProjectRow* row = FindRow(Engine.FileName());
    if (!row) return;
    // ProcessRow calls this before SetUnitBranches, so Instrumented still holds the row's state
    // from before the job. The engine's metrics are copied only when that state is not
    // instrumented and the action is not deinstrument; otherwise the row keeps its metrics.
    const bool plainText = !row->Instrumented && Engine.InstrumentAction != tia_deinstrument;
    if (!plainText) {
        MetricsCache.StoreUnitMetrics(*row);
        return;
    }
    const TPasPPrint::TUnitMetrics& unit = Engine.UnitMetrics;
    row->Metrics = {std::to_string(unit.MaxComplexity), std::to_string(unit.MaxNesting),
                    std::to_string(unit.RoutineCount), std::to_string(unit.Lines),
                    std::to_string(unit.MaxLines)};
    MetricsCache.StoreUnitMetrics(*row);
}

void TProjectManager::WriteInstrUnit() {
    if (DprDir.empty()) return;
    // The project file is parsed once with the instrument action to add the runtime unit to it.
    // The engine's file name and action are restored afterwards so the current job goes on
    // unchanged. A parse that throws counts as not added, so a later call tries again.
    if (!RuntimeUnitAdded && !DprFile.empty()) {
        const std::string file = Engine.FileName();
        const TIA action = Engine.InstrumentAction;
        Engine.SetFileName(DprFile);
        Engine.InstrumentAction = tia_instrument;
        try {
            RuntimeUnitAdded = Engine.ParserExecute();
        } catch (const std::exception&) {
            RuntimeUnitAdded = false;
        }
        Engine.SetFileName(file);
        Engine.InstrumentAction = action;
    }
    // A program file that kept its uses clause has units of its own
    // initialized before the runtime unit.
    WriteRuntimeUnit(DprDir, max_hit, ProfilerRes, RuntimeUnitAdded || DprFile.empty());
}

// --- Jobs ------------------------------------------------------------------------------

void TProjectManager::ProcessSelected(TIA action) {
    // Busy stays set for the whole job.
    Busy = true;
    const auto selected = std::count_if(Rows.begin(), Rows.end(),
                                        [](const TProjectRow& row) { return row.Selected; });
    // Progress is shown only for a job of more than one unit.
    IUnitsProgress& progress = UnitsProgress && selected > 1 ? *UnitsProgress : NoUnitsProgress;
    progress.beginUnits(static_cast<int>(selected));
    for (TProjectRow& row : Rows) {
        if (!row.Selected) continue;
        // A missing file is reported and still counted as done.
        if (row.Missing() || !IsFile(row.Module.ModuleFile)) {
            Warn("not found: " + row.Caption);
            progress.unitDone();
            continue;
        }
        if (Unchanged(row, action)) {
            if (action == tia_instrument && row.Instrumented)
                Warn("already instrumented: " + row.Caption);
            else if (action == tia_deinstrument && !row.Instrumented)
                Warn("not instrumented: " + row.Caption);
            continue;
        }
        ProcessRow(row, action);
        // A stop clicked during the parse or while the step lets events
        // through ends the job (the next parse would clear the flag).
        progress.unitDone();
        if (Engine.StopRequested) break;
    }
    // Profile files in the project folder are deleted after every instrument or deinstrument job,
    // even one that changed nothing.
    if (action == tia_instrument || action == tia_deinstrument) DeleteProfileFiles(DprDir);
    progress.endUnits();
    Busy = false;
}

void TProjectManager::ScanStrings() {
    Engine.StringsModuleFile = Engine.PrivateStringsModule;
    ProcessSelected(tia_multilang);
}

void TProjectManager::CheckScopes() {
    // Earlier results are cleared, so they hold only this job's units.
    Engine.ScopeResults.clear();
    ResetPatternStatistic();
    ProcessSelected(tia_checkscope);
}

void TProjectManager::DatabaseUsage() {
    Engine.TableUsage.clear();
    ProcessSelected(tia_dbreport);
}

void TProjectManager::ToolBuildCallGraph(ICallGraphUnits& graph) {
    SelectAll();
    ProcessForCallGraph(graph);
}

void TProjectManager::ToolMakeCallGraph(ICallGraphUnits& graph) {
    for (TProjectRow& row : Rows)
        row.Selected = !row.Missing() && !row.Caption.empty() &&
                       graph.GetMakeDate(row.Module.ModuleFile) < FileDate(row.Module.ModuleFile);
    ProcessForCallGraph(graph);
}

void TProjectManager::ProcessForCallGraph(ICallGraphUnits& graph) {
    // Set only for the length of the job; ProcessRow tests it before using it.
    CallGraphUnits = &graph;
    ProcessSelected(tia_callgraph);
    CallGraphUnits = nullptr;
}

// The runtime unit is never processed, nor the language data module's own
// unit by the string scan (it would name itself in its uses clause).
bool TProjectManager::Unchanged(const TProjectRow& row, TIA action) const {
    const std::string name = LowerFileNamePart(row.Caption);
    if (name == LowerCase(kRuntimeUnitFile)) return true;
    // For the string scan, units are compared by the name before the first dot.
    if (action == tia_multilang) return UnitNameOf(name) == UnitNameOf(Engine.StringsModuleFile);
    return (action == tia_instrument && row.Instrumented) ||
           (action == tia_deinstrument && !row.Instrumented);
}

// A failed parse ends only this unit's part of the job.
bool TProjectManager::ProcessRow(TProjectRow& row, TIA action) {
    const std::string file = row.Module.ModuleFile;
    Engine.SetFileName(file);
    Engine.InstrumentAction = action;
    // New branches are numbered after the highest in the project; the stored range runs from
    // FirstRoutineNumber() + 1 to BranchCounter after the parse.
    Engine.SetFirstRoutineNumber(max_hit);
    const std::int32_t first = Engine.FirstRoutineNumber() + 1;
    // A unit parsed again for the graph starts its counts anew.
    if (action == tia_callgraph && CallGraphUnits) CallGraphUnits->ResetInformationForFile(file);
    if (!Parse()) return false;
    // The make date is recorded only after a successful parse, so a unit that failed is selected
    // again by ToolMakeCallGraph.
    if (action == tia_callgraph && CallGraphUnits)
        CallGraphUnits->SetMakeDate(file, FileDate(file));
    // Metrics are handled before SetUnitBranches changes Instrumented, which UpdateUnitMetrics
    // reads.
    UpdateUnitMetrics();
    if (action == tia_instrument) SetUnitBranches(file, 0, first, Engine.BranchCounter);
    if (action == tia_deinstrument) SetUnitBranches(file, 1, 0, 0);
    return true;
}

// What stopped the parse goes to the warning list.
bool TProjectManager::Parse() {
    try {
        return Engine.ParserExecute();
    } catch (const std::exception& error) {
        Warn(error.what());
        return false;
    }
}

void TProjectManager::Warn(const std::string& text) {
    // Warnings are dropped when the engine has no warning list.
    if (Engine.WarningListbox) Engine.WarningListbox->addLine(text, 0);
}

// --- Lookups ---------------------------------------------------------------------------

std::pair<std::int32_t, std::int32_t> TProjectManager::GetBranchRange(
    const std::string& file) const {
    const std::string wanted = LowerFileNamePart(file);
    for (const TProjectRow& row : Rows)
        if (LowerFileNamePart(row.Caption) == wanted)
            return {row.Module.FirstBranch, row.Module.LastBranch};
    // -2, -2 when no row names the file, which sets it apart from the -1 pair of a cleared row.
    return {-2, -2};
}

std::optional<std::string> TProjectManager::UnitOfBranch(std::int32_t branch, int& cache) {
    const int count = static_cast<int>(Rows.size());
    // The hint is clamped to a valid index, or -1 for an empty list: a hint of 7 with 3 rows
    // becomes 2. The hinted row is tried first, and a hit found by the search below becomes the
    // new hint.
    cache = std::clamp(cache, count == 0 ? -1 : 0, count - 1);
    if (cache < 0) return std::nullopt;
    const auto contains = [branch](const TProjectRow& row) {
        return row.Module.FirstBranch <= branch && branch <= row.Module.LastBranch;
    };
    if (contains(Rows[static_cast<std::size_t>(cache)]))
        return Rows[static_cast<std::size_t>(cache)].Caption;
    for (int index = 0; index < count; ++index) {
        if (contains(Rows[static_cast<std::size_t>(index)])) {
            cache = index;
            return Rows[static_cast<std::size_t>(index)].Caption;
        }
    }
    return std::nullopt;
}

std::string TProjectManager::ResolveUnitFile(const std::string& name) const {
    // Falls back to the name joined to the project folder, then to its lower-case file-name part
    // there; a listed row with the same file-name part wins over both.
    std::string answer = (fs::path(DprDir) / name).lexically_normal().string();
    if (!IsFile(answer)) answer = (fs::path(DprDir) / LowerFileNamePart(name)).string();
    const std::string wanted = LowerFileNamePart(name);
    for (const TProjectRow& row : Rows)
        if (LowerFileNamePart(row.Module.ModuleFile) == wanted) return row.Module.ModuleFile;
    return answer;
}

std::string TProjectManager::UnitNameOf(const std::string& file) {
    const std::string name = LowerFileNamePart(file);
    // "foo.pas" gives "foo"; "a.b.pas" gives "a".
    return name.substr(0, name.find('.'));
}

bool TProjectManager::IsExcludedUnit(const std::string& file) const {
    std::string name = LowerFileNamePart(file);
    // "(Forms.pas)" is reduced to "forms" before the tests.
    for (const std::string_view ending : {".pas)", ".pas"}) {
        if (name.ends_with(ending)) {
            name.resize(name.size() - ending.size());
            break;
        }
    }
    if (name.starts_with("(")) name.erase(0, 1);
    // The name "_instr_" is always excluded; other names only when IgnoreVCLSource is set and
    // ExcludeUnits holds the name with a space on each side.
    if (name == "_instr_") return true;
    return IgnoreVCLSource && LowerCase(::ExcludeUnits).find(" " + name + " ") != std::string::npos;
}
