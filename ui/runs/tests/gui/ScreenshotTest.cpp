// Renders the result windows after an import of two threads into images in
// the system's temporary folder (Screenshots.h), so that a developer can look
// at them.

#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "runs/ProfileFiles.h"
#include "ui/kit/tests/support/Screenshots.h"
#include "ui/runs/CoverWindow.h"
#include "ui/runs/ProfileWindow.h"
#include "ui/runs/SourceEditor.h"
#include "ui/runs/tests/support/FakeRunResultsHost.h"
#include "ui/runs/tests/support/FakeViewerPorts.h"

namespace {

// Instrumented unit whose probes number three branches: 1 is Area's body, 2 is the block inside
// its `if`, and 3 is Scale's body, matching the unit range {1, 3} given to both hosts.
constexpr char kUnit[] =
    "unit Geometry;\n\n"
    "interface\n\n"
    "function Area(w, h : Integer) : Integer;\n"
    "procedure Scale(var w, h : Integer; factor : Integer);\n\n"
    "implementation\n\n"
    "{ The area of a rectangle. }\n"
    "function Area(w, h : Integer) : Integer;\n"
    "begin __i_ (1);\n"
    "  Result := w * h;\n"
    "  if Result < 0 then\n"
    "  begin __i_ (2);\n"
    "    Result := 0;\n"
    "  __e_ (2); end;\n"
    "__e_ (1); end;\n\n"
    "procedure Scale(var w, h : Integer; factor : Integer);\n"
    "begin __i_ (3);\n"
    "  w := w * factor;\n"
    "  h := h * factor;\n"
    "__e_ (3); end;\n\n"
    "end.\n";

TEST(Screenshots, ResultWindowsRender) {
    TFakeRunResultsHost host;
    host.units = {{"Geometry.pas", 1, 3}};
    host.maxHit = 3;
    WriteBytes(host.folder.File("Geometry.pas"), kUnit);
    // One routine name per branch 1..3, in the order that kUnit's probes place them.
    WriteBytes(host.folder.File("__n_.qv"), BranchNameBytes({"Area", "Area", "Scale"}));
    TProfileResult result;
    result.MaxHit = 3;
    for (std::int32_t id : {4711, 4712}) {
        // The two threads get different values so that the threads tab shows two distinct rows.
        TProfileThread thread{id, id == 4711 ? 0 : 120, 1, id == 4711 ? 900 : 640, {}};
        // Branch 2 is all zeros in both threads, so the coverage window has a never-entered branch
        // to list.
        thread.Branches = {
            {120, 340, 0, 0}, {0, 0, 0, 0}, {60, 210, id == 4712 ? 3 : 0, id == 4712 ? -1 : 0}};
        result.Threads.push_back(thread);
    }
    WriteBytes(ProfileFileName(host.folder.Path(), 1), ProfileFileBytes(result));
    // Setting `chosen` makes the fake chooser return this one result file; left empty, it would
    // act as cancelled.
    host.chosen = std::vector{ProfileFileName(host.folder.Path(), 1)};

    TFakeViewerHost viewerHost;
    // Giving the file a range puts it in the project, so the viewer's status line shows branch
    // details.
    viewerHost.ranges[host.folder.File("Geometry.pas")] = {1, 3};
    TStoredBranchFigures figures;
    TScriptedQuestions questions;
    TFrmSource viewer(nullptr, viewerHost, figures, questions);
    // The fake host's LoadSourceFile shows files in this viewer, so ShowSource below opens
    // Geometry.pas here.
    host.viewer = &viewer;
    TFrmProfile profile(nullptr, host, viewer);
    profile.resize(1000, 600);
    profile.AddProfileResults();
    profile.TVProfile->expandAll();
    profile.TVProfile->setCurrentItem(profile.TVProfile->topLevelItem(0));
    SaveShot(profile, "runs_profile_by_branch");
    // Tab indexes 0, 1 and 2 are the by-branch, by-module and threads pages, as the shot names
    // record.
    profile.PageControl1->setCurrentIndex(1);
    SaveShot(profile, "runs_profile_by_module");
    profile.PageControl1->setCurrentIndex(2);
    SaveShot(profile, "runs_profile_threads");
    profile.PageControl1->setCurrentIndex(0);
    profile.LVProfileEx->selectRow(0);
    profile.ShowSource();
    viewer.resize(760, 560);
    viewer.ActiveEditor()->setCursorPosition(14, 4);
    SaveShot(viewer, "runs_source_viewer");

    // The coverage window shares the host and the viewer with the profile window above.
    TFrmCover cover(nullptr, host, viewer);
    cover.AddCoverageResults();
    SaveShot(cover, "runs_coverage");
}

}  // namespace
