#pragma once
// The project manager's logic (its window, TFrmProject, only shows it): the
// units of the current project with their branch ranges and size figures, and
// the one owner of the project's branch numbering. It knows the highest branch
// number handed out (max_hit), lets the engine continue from there when units
// are instrumented, and rewrites the runtime unit "_Instr_.pas" beside the
// project file whenever a range changes.
// Project-wide jobs leave the result lines of all their units in the engine's
// ScopeResults and TableUsage, not only those of the last unit.
//
// Works with the main window's engine, lent at construction; it attaches
// itself as the engine's project host so that the branch-name file lies
// beside the project file. Folders are never made current: relative names are
// resolved against the project file's folder.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/EngineTypes.h"
#include "engine/grammar/PackageSections.h"
#include "runs/CallGraphUnits.h"
#include "runs/ModuleInfo.h"
#include "runs/ProfileData.h"
#include "runs/UnitMetricsCache.h"

class TPasPPrint;

// One list row: the unit, its caption and figures.
struct TProjectRow {
    explicit TProjectRow(const std::string& file) : Module(file) {}

    // The unit's file relative to the project folder; "(" name ")" for a unit
    // whose file was not found, which is never scanned or processed.
    std::string Caption;
    TModuleInfo Module;
    bool Instrumented = false;  // the row shows the instrumented icon
    bool Selected = false;
    // "# Cycl", "Nesting", "# Proc", "# Code", "max.Proc"; empty until measured.
    std::vector<std::string> Metrics = std::vector<std::string>(5);

    bool Missing() const { return Caption.starts_with("("); }
    // "%d - %d = %d" for an instrumented unit, else empty.
    std::string BranchesText() const;
};

// The progress over the units of a job (the main window's upper progress
// bar). Each step also lets pending window events through, so that the stop
// button stays usable between units.
class IUnitsProgress {
  public:
    virtual ~IUnitsProgress() = default;
    virtual void beginUnits(int /*count*/) {}
    virtual void unitDone() {}
    virtual void endUnits() {}
};

class TProjectManager : public IProjectHost, public IBranchOwners {
  public:
    explicit TProjectManager(TPasPPrint& engine);
    // Saves the open project's statistics file.
    ~TProjectManager() override;
    TProjectManager(const TProjectManager&) = delete;
    TProjectManager& operator=(const TProjectManager&) = delete;

    // Lists `units` (in order) of the project file `projectFile`; rewrites the
    // runtime unit when a listed unit is instrumented.
    void OpenProject(const std::string& projectFile, const std::vector<std::string>& units,
                     bool runtimeUnitAdded);
    void ClearProject();
    // Adds a row for `file`; nothing (and -1) for an excluded unit.
    int AddUnit(const std::string& file);

    // Mode 0: the unit is instrumented with branches first..last; mode 1: it is
    // not instrumented. The runtime unit is rewritten in every case.
    void SetUnitBranches(const std::string& file, int mode, std::int32_t first, std::int32_t last);
    // Takes the engine's unit figures after a parse of one of the units. The
    // figures measure the user's code: the engine leaves out the probes and
    // the begin/end pairs it inserts while instrumenting a plain unit; a parse
    // that reads an instrumented unit (de-instrumenting it too) cannot tell
    // those pairs from the user's own, so it keeps the figures measured on the
    // plain text (with the unit's new file date and size).
    void UpdateUnitMetrics();

    // Runs the engine with `action` over the selected rows in list order. The
    // progress shows only when more than one row is selected; a row that is
    // left as it is (already in the wanted state) takes no step. Each row
    // passed over is named in the warning list with the reason ("already
    // instrumented: ", "not instrumented: ", "not found: " and its caption).
    void ProcessSelected(TIA action);
    // "Scan Strings": moves the literals of the selected units into the
    // project-specific language data module, which grows unit after unit.
    void ScanStrings();
    // "Check Anomalies": the scope check over the selected units, starting
    // from empty scope results and pattern statistics.
    void CheckScopes();
    // "Database Usage": the table-usage scan over the selected units, starting
    // from an empty table-usage list.
    void DatabaseUsage();
    // The completion scan: lists the units that the listed units use (both
    // uses clauses), and those that these use in turn, then sorts the list as
    // OpenProject does. A unit whose file cannot be read is named in the
    // engine's warning list and passed over.
    void CompleteUnits();
    // Selects every row whose unit file was found.
    void SelectAll();
    // The call graph's "build": parses every unit for `graph`. Each unit's old
    // entries are dropped first, so building twice gives the same counts.
    void ToolBuildCallGraph(ICallGraphUnits& graph);
    // The call graph's "make": parses only the units whose file is newer than
    // the date `graph` stored when they were last parsed for it.
    void ToolMakeCallGraph(ICallGraphUnits& graph);
    // "Call Graph": parses the selected units for `graph`, each unit's old
    // entries dropped first.
    void ProcessForCallGraph(ICallGraphUnits& graph);

    // The branch range of `file`; (-2, -2) for a file that is not listed.
    std::pair<std::int32_t, std::int32_t> GetBranchRange(const std::string& file) const;
    std::optional<std::string> UnitOfBranch(std::int32_t branch, int& cache) override;
    // The full name of a unit file named `name` (a listed unit's file first).
    std::string ResolveUnitFile(const std::string& name) const override;
    // The file-name part of `file` in lower case, cut before its first ".".
    static std::string UnitNameOf(const std::string& file);
    // "_Instr_" and, when IgnoreVCLSource is on, the names in ExcludeUnits.
    bool IsExcludedUnit(const std::string& file) const;

    // Writes "_Instr_.pas" for max_hit beside the project file; before the
    // first write the engine adds "_Instr_" to the project file's uses clause.
    void WriteInstrUnit();

    std::string CurrentProjectFile() const override { return DprFile; }

    // --- The project's files -----------------------------------------------------
    // The engine wrote the project file to `newProjectFile`: the support files
    // follow, it becomes the project file, the rows are re-based on its folder,
    // and ProjectMoved tells the main window.
    void MoveProjectTo(const std::string& newProjectFile) override;
    // The engine wrote a unit to `newUnitFile`: when a row names `oldUnitFile`
    // (the same file, not just the same name), its entry in the project file
    // (not in a package's), its row and the support files follow; any other
    // file leaves the project alone. A failure is told through ReportProblem
    // ("@dpr_update": the project file is unchanged).
    void UpdateDprEntry(const std::string& oldUnitFile, const std::string& newUnitFile) override;
    // The summary for the bug mail: "DPR" TAB the project file, then per row
    // two blanks, its caption, TAB and its other columns joined by ".".
    void AppendProjectInfo(std::vector<std::string>& lines) const;
    // The files of the ZIP command: every found row's unit and, with
    // `withForms`, its ".dfm" beside it.
    std::vector<std::string> ZipFiles(bool withForms) const;
    // "&Combine Units": the selected rows' units, each after the selected units
    // its interface uses, collected by the engine and written as the first
    // free "CombinedUnit*.pas" in the project folder. Returns that file, or
    // empty when it could not be written. An interface cycle, a unit the
    // engine could not parse and a failed write each leave a line in the
    // engine's warning list.
    std::string CombineSelectedUnits();
    // The project's archive: the project file with the extension ".zip".
    std::string ZipArchiveName() const;
    // The folder the archive's entry names are relative to: the project's own
    // folder, or for a project moved into the results folder (in this session)
    // the folder it came from, where its units still lie.
    std::string ZipFolder() const;
    // The folders, other than the project's own, that the compiler is to
    // search for units and include files: the folder the project was moved
    // from (in this session) and the folders of its listed units. A moved
    // project names its listed units by path, but the units those use and
    // the project does not list stay where the project came from.
    std::vector<std::string> UnitSearchFolders() const;

    // Set by the window: the main window takes the moved project file.
    std::function<void(const std::string& newProjectFile)> ProjectMoved;
    // Set by the window: shows the word-list message `key` as an error.
    std::function<void(const std::string& key)> ReportProblem;

    // --- State ------------------------------------------------------------------
    std::string DprDir;   // the project file's folder with "/"; empty without project
    std::string DprFile;  // the project file; empty without project
    bool RuntimeUnitAdded = false;
    bool Busy = false;
    std::int32_t max_hit = -1;     // highest LastBranch of the instrumented units
    int ProfilerRes = 0;           // the timer resolution setting for the runtime unit
    bool IgnoreVCLSource = false;  // pass over the names of the global ExcludeUnits
    std::vector<TProjectRow> Rows;
    IUnitsProgress* UnitsProgress = nullptr;  // optional
    // The call graph a tia_callgraph job records into; set only during that job.
    ICallGraphUnits* CallGraphUnits = nullptr;
    // The units' figures kept in the project's statistics file: loaded when a
    // project opens, saved when it closes, each listed unit marked contained.
    TUnitMetricsCache MetricsCache;

  private:
    // The folder each moved project file came from, by its new full path.
    std::map<std::string, std::string> movedFrom_;
    TProjectRow* FindRow(const std::string& file);
    void SortRows();
    // Adds a row for each of `units` (names from a uses clause) that is
    // neither excluded nor listed yet.
    void AddUsedUnits(const std::vector<std::string>& units);
    // True when a row's unit file has the file-name part of `file`.
    bool IsListed(const std::string& file) const;
    void RecomputeMaxHit();
    // True when `row` stays out of a job with `action`.
    bool Unchanged(const TProjectRow& row, TIA action) const;
    // True when the engine processed `row` with `action`.
    bool ProcessRow(TProjectRow& row, TIA action);
    // Runs the engine on its file; an exception ends only this parse.
    bool Parse();
    void Warn(const std::string& text);
    void Report(const std::string& key);
    // The project file that the engine is writing to another folder: the file
    // it parses, or, outside a parse, the open project.
    std::string ProjectBeingMoved() const;
    // Names, in the moved project file, every unit that stays outside its new
    // folder by its full path.
    void PointMovedEntriesAtUnits(const std::string& newProjectFile);
    // How the combined unit's uses clauses spell each used unit.
    std::map<std::string, std::string> UsedUnitSpellings(
        const TCombinedSections& sections, const std::vector<std::string>& combined) const;
    // The row's caption from its unit file and the project folder.
    std::string CaptionOf(const TProjectRow& row) const;

    TPasPPrint& Engine;
    IProjectHost* PreviousHost;
};
