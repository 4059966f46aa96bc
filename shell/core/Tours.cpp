#include "Tours.h"

#include "Trace.h"

namespace {

// The second row holds the demo unit the tours work on.
constexpr int kDemoUnitRow = 1;
// The line of that unit where the post-mortem code shows its entry call.
constexpr int kTracedLine = 79;

// The page text after the step: its own text, or the step's error.
std::string After(const std::string& failed, const char* text) {
    return failed.empty() ? text : failed;
}

void SelectDemoUnit(ITutorHost& host) {
    if (host.ProjectRowCount() >= 2) host.SelectProjectRow(kDemoUnitRow);
}

}  // namespace

int TTutorProfile::nPages() {
    NoteLastAction("TTutorProfile.nPages");
    return 6;
}

std::string TTutorProfile::Content(int page) {
    NoteLastAction("TTutorProfile.Content " + std::to_string(page));
    switch (page) {
        case 0:
            return "Profiling a project\\par \\par \\plain\\f2\\fs20 This tour measures where a "
                   "program spends its "
                   "time: you open a project, choose the units to measure, build and run the "
                   "instrumented program, and read the results.\\par \\par Press Next to begin.";
        case 1:
            return After(OpenDemoProject(),
                         "Step 1: the demo project is open\\par \\par \\plain\\f2\\fs20 The "
                         "project manager lists "
                         "its units and the windows were arranged. A unit whose file is not found "
                         "shows in brackets and takes part in no job.");
        case 2:
            SelectDemoUnit(Host);
            Host.InstrumentSelected();
            return "Step 2: one unit instrumented\\par \\par \\plain\\f2\\fs20 The selected unit "
                   "got a probe at "
                   "every routine and branch: the project manager shows its range, 12 branches. "
                   "Your source is untouched: the instrumented copy lies in the results folder.";
        case 3:
            return After(CompileDemo(),
                         "Step 3: compiled\\par \\par \\plain\\f2\\fs20 Free Pascal built the "
                         "instrumented demo. Next "
                         "runs it; it ends by itself and writes its result file.");
        case 4:
            Host.RunProject(true);
            return "Step 4: run and imported\\par \\par \\plain\\f2\\fs20 The program ran and its "
                   "results were "
                   "read into the profile window: the time and the hits of every branch.";
        case 5:
            Host.ArrangeProfileResults();
            return "Step 5: the results\\par \\par \\plain\\f2\\fs20 The profile window lists the "
                   "units and "
                   "routines with their times. A double click on a branch shows its source; "
                   "the chart button draws the routine's structure chart, and a click in the "
                   "chart moves the source view.\\par \\par This is the end of the tour.";
        default:
            return {};
    }
}

int TTutorPostMortem::nPages() {
    NoteLastAction("TTutorPostMortem.nPages");
    return 6;
}

std::string TTutorPostMortem::Content(int page) {
    NoteLastAction("TTutorPostMortem.Content " + std::to_string(page));
    switch (page) {
        case 0:
            return "Post-mortem history\\par \\par \\plain\\f2\\fs20 When a program fails at a "
                   "customer's, the "
                   "calls that led there tell most. This tour adds trace calls to a unit, runs "
                   "the program and reads the history of its calls with their arguments.\\par "
                   "\\par Press Next to begin.";
        case 1:
            return After(OpenDemoProject(),
                         "Step 1: the demo project is open\\par \\par \\plain\\f2\\fs20 The "
                         "project manager lists "
                         "its units.");
        case 2:
            SelectDemoUnit(Host);
            Host.ProcessEvents();
            Host.AddPostMortemCode();
            return "Step 2: trace calls added\\par \\par \\plain\\f2\\fs20 Every routine of the "
                   "selected unit now "
                   "reports its entry, with its arguments, and its exit to the unit FHistory.";
        case 3:
            Host.OpenSelectedRowAtLine(kTracedLine);
            return "Step 3: the inserted calls\\par \\par \\plain\\f2\\fs20 The source viewer "
                   "shows the entry call "
                   "at the start of a routine (\\b _wkpm_enter\\b0 , with the routine's name and "
                   "arguments) and the exit call at its end (\\b _wkpm_leave\\b0 ).";
        case 4:
            return After(CompileDemo(),
                         "Step 4: compiled\\par \\par \\plain\\f2\\fs20 Next runs the demo; its "
                         "call history is "
                         "then shown.");
        case 5:
            Host.RunProject(false);
            Host.ShowCallHistory();
            return "Step 5: the history\\par \\par \\plain\\f2\\fs20 The source viewer shows the "
                   "calls the demo "
                   "made, with their arguments, in the order they happened. The history is "
                   "written by FHistory.pas, which you may adapt to keep it your own way.\\par "
                   "\\par This is the end of the tour.";
        default:
            return {};
    }
}

std::unique_ptr<TBaseTutor> MakeTour(int tour, ITutorHost& host) {
    if (tour == 1) return std::make_unique<TTutorProfile>(host);
    if (tour == 2) return std::make_unique<TTutorPostMortem>(host);
    return nullptr;
}
