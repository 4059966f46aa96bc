#pragma once
// The current project and the per-project formatter settings.
//
// CheckForProject() is called when a project is opened: it finds the row of
// the project file (in canonical form), applies the row's settings to the
// engine, has them saved as the user's settings and makes the row current; an
// unknown project is added with the engine's present settings after the
// question (or silently when TakeProjects is on). CloseProject() writes the
// engine's present settings back into the current row and ends it. While a
// project is current, CurrentProjectID() is its number, else -1.
//
// Errors of the tables do not escape: they are shown through the dialogs and
// leave no project current (a project whose settings could not be written back
// is ended all the same, so metrics never go to a row in doubt).

#include <cstdint>
#include <functional>
#include <string>

#include "database/ProjectSettings.h"
#include "database/WK_Data.h"

// The questions and messages of the projects window, scripted in tests.
class IProjectDialogs {
  public:
    virtual ~IProjectDialogs() = default;
    // "@specific" / "@noset": add the unknown project? True on Yes.
    virtual bool askAddProject(const std::string& projectFile) = 0;
    // "@delfunc2" / "@delfunc" with the two counts, or "@delcap" / "@delete"
    // when both are 0. True on Yes.
    virtual bool askDeleteProject(const TProjectDetails& details) = 0;
    virtual void showError(const std::string& text) = 0;
};

class TProjectSession {
  public:
    // `takeProjects` answers the shell's setting TakeProjects when asked;
    // `saveEngineOptions` stores the engine's options as the user's settings.
    TProjectSession(TWK_Data& data, TEngineSettingsRef engine, IProjectDialogs& dialogs,
                    std::function<bool()> takeProjects, std::function<void()> saveEngineOptions);

    std::int32_t CurrentProjectID() const { return currentProjectID_; }
    // Called after the current project changed (opened, closed, another one).
    std::function<void()> ProjectChanged;

    void CheckForProject(const std::string& projectFile);
    void CloseProject();

    // Finds the row of `projectFile` (or adds one named after the file; with no
    // file, "@noname") and fills it with the engine's present settings;
    // answers its number. Throws TDataError when the path does not fit.
    std::int32_t TakeProject(const std::string& projectFile);
    // Sets the project file of row `id` (and its name when it has none).
    void ChooseProjectFile(std::int32_t id, const std::string& projectFile);
    // Asks, then deletes the project with its routines, bugs and lookup values;
    // the current project is ended first. True when it was deleted.
    bool DeleteProject(std::int32_t id);

  private:
    // Makes the project of `projectFile` current, asking to add it when new.
    void findProject(const std::string& projectFile);
    // Writes the engine's present settings into row `id`.
    void storeSettings(TRecord row);
    void applySettings(const TRecord& row);

    TWK_Data& data_;
    TEngineSettingsRef engine_;
    IProjectDialogs& dialogs_;
    std::function<bool()> takeProjects_;
    std::function<void()> saveEngineOptions_;
    std::int32_t currentProjectID_ = -1;
};
