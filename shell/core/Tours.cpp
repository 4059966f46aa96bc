/*
 * Four guided tours (call graph and checks, profiling, post-mortem history, code patterns) are
 * sequences of pages. nPages gives the count, and Content(page) carries out that page's step
 * through the ITutorHost and returns the page's rich text. Most pages assume that the steps of
 * earlier pages ran, above all the demo project opened on page 1, so the pages are meant to be
 * shown in order. OpenDemoProject and CompileDemo report failure as text, which replaces the
 * page's own text. MakeTour builds a tour from its index.
 */
#include "shell/core/Tours.h"

#include "engine/Trace.h"

namespace {

// The second row holds the demo unit the tours work on.
constexpr int kDemoUnitRow = 1;
// The line of that unit where the post-mortem code shows its entry call.
constexpr int kTracedLine = 79;
// The scope-check finding that names the demo's damaged code pattern.
constexpr int kDamagedPatternEntry = 4;
// The pattern the code-pattern tour makes of its sample loop: what "Create"
// writes, with the loop variable replaced by a placeholder.
const char* const kLoopPattern = "for @1 := 0 to Count - 1 do begin end";

// The page text after the step: its own text, or the step's error.
std::string After(const std::string& failed, const char* text) {
    // After treats an empty result as success. Any other text is the step's error and is shown
    // instead of the page text.
    return failed.empty() ? text : failed;
}

void SelectDemoUnit(ITutorHost& host) {
    // With fewer than two rows there is no second row, so the selection stays as it was and the
    // next step acts on that.
    if (host.ProjectRowCount() >= 2) host.SelectProjectRow(kDemoUnitRow);
}

}  // namespace

// Each tour's methods first pass their class and method name to NoteLastAction, and for Content
// also the page number.
int TTutorCallGraph::nPages() {
    NoteLastAction("TTutorCallGraph.nPages");
    // Must match the cases of Content, pages 0 to 4. Any other page gives empty text and runs no
    // step.
    return 5;
}

// Every call runs the page's step again, so the host is driven once per call. The texts use
// rich-text control words such as \par and \b.
std::string TTutorCallGraph::Content(int page) {
    NoteLastAction("TTutorCallGraph.Content " + std::to_string(page));
    switch (page) {
        case 0:
            return "Call graph and checks\\par \\par \\plain\\f2\\fs20 This tour checks a whole "
                   "project for anomalies, code that compiles but looks wrong, such as a "
                   "resource that is taken and never given back. Then it shows the call graph: "
                   "which routine calls which.\\par \\par Press Next to begin: it opens the demo "
                   "project. Should the "
                   "program ask whether to add the demo to the project database, either "
                   "answer will do.";
        case 1:
            // Step 1 opens the demo; the later pages rely on it being the open project.
            return After(OpenDemoProject(),
                         "Step 1: the demo project is open\\par \\par \\plain\\f2\\fs20 The "
                         "project manager lists its units and the windows were arranged.");
        case 2:
            // Selection, then options, then the check, in this order: the check runs over the
            // selected units with the options just set.
            Host.SelectAllProjectRows();
            Host.SetAnomalyCheckOptions();
            Host.CheckAnomalies();
            return "Step 2: all units checked\\par \\par \\plain\\f2\\fs20 All units were "
                   "selected in the project manager, and its command \\b Check Anomalies\\b0  "
                   "ran over them with every code pattern switched on. The window below the "
                   "project manager lists the findings; its last line counts the code patterns "
                   "found and those that were damaged.";
        case 3:
            // Closes the call graph and opens finding kDamagedPatternEntry of the scope check's
            // results.
            Host.CloseCallGraph();
            Host.ShowScopeFinding(kDamagedPatternEntry);
            return "Step 3: a damaged code pattern\\par \\par \\plain\\f2\\fs20 The selected "
                   "finding is a code pattern that is not complete: a device context is taken "
                   "with \\b GetDC\\b0  and never given back with \\b ReleaseDC\\b0 . The blue "
                   "lines show the pattern as far as it was found, the lines below them what is "
                   "missing or does not fit. \\b Source\\b0  (or a double click) opened the "
                   "routine in the source viewer.";
        case 4:
            // The call graph closed on page 3 is shown again here, after the scope results opened
            // on page 3 are closed.
            Host.CloseScopeResults();
            Host.OrderWindows();
            Host.ShowCallGraph();
            // The routine is chosen by class and name, as the boxes at the top of the call graph
            // do.
            Host.ChooseCallGraphRoutine("TForm2", "ScanDirectory");
            return "Step 4: the call graph\\par \\par \\plain\\f2\\fs20 The call graph shows "
                   "one routine in the middle, here \\b TForm2.ScanDirectory\\b0 , the routines "
                   "that call it on its left and those it calls on its right. A click on a box "
                   "follows its calls; the boxes at the top choose another routine by class and "
                   "name, and the other pages list all callees and callers as trees.\\par \\par "
                   "This is the end of the tour.";
        default:
            return {};
    }
}

int TTutorProfile::nPages() {
    NoteLastAction("TTutorProfile.nPages");
    // Six pages, 0 to 5, one for each case of Content below.
    return 6;
}

std::string TTutorProfile::Content(int page) {
    // Pages 2 to 5 depend on the pages before them: the unit instrumented on page 2 is compiled on
    // page 3 and run on page 4, and its results are arranged on page 5.
    NoteLastAction("TTutorProfile.Content " + std::to_string(page));
    switch (page) {
        case 0:
            return "Profiling a project\\par \\par \\plain\\f2\\fs20 This tour measures where a "
                   "program spends its "
                   "time: you open a project, choose the units to measure, build and run the "
                   "instrumented program, and read the results.\\par \\par Press Next to begin: it "
                   "opens the demo project. Should the "
                   "program ask whether to add the demo to the project database, either "
                   "answer will do.";
        case 1:
            return After(OpenDemoProject(),
                         "Step 1: the demo project is open\\par \\par \\plain\\f2\\fs20 The "
                         "project manager lists "
                         "its units and the windows were arranged. A unit whose file is not found "
                         "shows in brackets and takes part in no job.");
        case 2:
            // Instrumenting acts on the selected unit, so the demo unit is selected first.
            SelectDemoUnit(Host);
            Host.InstrumentSelected();
            return "Step 2: one unit instrumented\\par \\par \\plain\\f2\\fs20 The selected unit "
                   "got a probe at "
                   "every routine and branch: the project manager shows its range, 12 branches. "
                   "Your source is untouched: the instrumented copy lies in the results folder.";
        case 3:
            // Page 4 runs what this page compiles, so when the compile fails its error is what the
            // user sees here.
            return After(
                CompileDemo(),
                "Step 3: compiled\\par \\par \\plain\\f2\\fs20 Free Pascal built the "
                "instrumented demo. Next "
                "runs it; it ends by itself and writes its result file. Then the "
                "dialog \\b Read in Profiles (Selection)\\b0  lists the result files: confirm it "
                "with \\b OK\\b0  to read them in.");
        case 4:
            // Needs pages 2 and 3, because it runs the instrumented build made there.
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

// As in the profile tour, page 1 opens the demo, page 2 changes one unit and page 4 compiles it.
std::string TTutorPostMortem::Content(int page) {
    NoteLastAction("TTutorPostMortem.Content " + std::to_string(page));
    switch (page) {
        case 0:
            return "Post-mortem history\\par \\par \\plain\\f2\\fs20 When a program fails at a "
                   "customer's, the "
                   "calls that led there tell most. This tour adds trace calls to a unit, runs "
                   "the program and reads the history of its calls with their arguments.\\par "
                   "\\par Press Next to begin: it opens the demo project. Should the program "
                   "ask whether to add the demo to the project database, either answer will "
                   "do.";
        case 1:
            return After(OpenDemoProject(),
                         "Step 1: the demo project is open\\par \\par \\plain\\f2\\fs20 The "
                         "project manager lists "
                         "its units.");
        case 2:
            SelectDemoUnit(Host);
            // Host events are handled between selecting the demo unit and adding the trace code,
            // which acts on the selected unit.
            Host.ProcessEvents();
            Host.AddPostMortemCode();
            return "Step 2: trace calls added\\par \\par \\plain\\f2\\fs20 Every routine of the "
                   "selected unit now "
                   "reports its entry, with its arguments, and its exit to the unit FHistory.";
        case 3:
            // kTracedLine points the viewer at the entry call the page text describes, in the unit
            // selected on page 2.
            Host.OpenSelectedRowAtLine(kTracedLine);
            return "Step 3: the inserted calls\\par \\par \\plain\\f2\\fs20 The source viewer "
                   "shows the entry call "
                   "at the start of a routine (\\b _wkpm_enter\\b0 , with the routine's name and "
                   "arguments) and the exit call at its end (\\b _wkpm_leave\\b0 ).";
        case 4:
            // The compile comes after the trace calls were added, so the build includes them.
            return After(CompileDemo(),
                         "Step 4: compiled\\par \\par \\plain\\f2\\fs20 Next runs the demo; its "
                         "call history is "
                         "then shown.");
        case 5:
            // The history is shown only after the run that writes it.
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

int TTutorCodePatterns::nPages() {
    NoteLastAction("TTutorCodePatterns.nPages");
    // Eight pages, 0 to 7. Pages 3 to 7 all work on one pattern window that is kept across pages.
    return 8;
}

ITourPatternWindow& TTutorCodePatterns::PatternWindow() {
    // Made through the host on first use and then reused, so every page edits the same window,
    // with its sample and its pattern.
    if (!PatternWindow_) PatternWindow_ = Host.MakePatternWindow();
    return *PatternWindow_;
}

std::string TTutorCodePatterns::Content(int page) {
    NoteLastAction("TTutorCodePatterns.Content " + std::to_string(page));
    switch (page) {
        case 0:
            // This tour opens no project; it starts by closing every window.
            Host.CloseAll();
            return "Code patterns\\par \\par \\plain\\f2\\fs20 Statements that belong "
                   "together, such as opening and closing a file, form a code pattern. This tour "
                   "shows what code patterns are for, how they work, and how to create and test "
                   "one of your own.\\par \\par Press Next to begin.";
        case 1:
            // Pages 1 and 2 are text only and run no step.
            return "What code patterns are for\\par \\par \\plain\\f2\\fs20 A routine that "
                   "opens a file should close it; one that takes a device context should give it "
                   "back. The anomaly check matches every enabled pattern against each routine "
                   "and reports the patterns that were begun but not completed: a statement is "
                   "missing, or a handle changed on the way.";
        case 2:
            return "How they work\\par \\par \\plain\\f2\\fs20 A pattern is one line of "
                   "statements separated by \\b ;\\b0 , whose words must come in this order in "
                   "a routine. \\b Reset|Rewrite|Append\\b0  accepts any of the alternatives "
                   "separated by \\b |\\b0 . The placeholders \\b @1\\b0  to \\b @9\\b0  stand "
                   "for an identifier, and each later use of the same placeholder must meet the "
                   "same identifier, as in \\b @1 := GetDC (@2); ReleaseDC (@2, @1)\\b0 .";
        case 3: {
            ITourPatternWindow& window = PatternWindow();
            window.SetSampleCode({"for i := 0 to Count-1 do", "begin", "end"});
            window.FirstPage();
            window.Show();
            return "Creating patterns (1/2)\\par \\par \\plain\\f2\\fs20 The code-pattern "
                   "editor opened below the main window, with a short loop as its sample code. "
                   "Its button \\b Create\\b0  turns sample code into the symbols of a pattern.";
        }
        case 4: {
            // Create is pressed on the window that page 3 filled. Reached without page 3, the
            // window is made here with no sample set.
            ITourPatternWindow& window = PatternWindow();
            // Create turns the sample into pattern text, which is then overwritten by
            // kLoopPattern: the same loop with its variable as @1.
            window.PressCreate();
            window.FirstPage();
            window.SetPatternText(kLoopPattern);
            return "Creating patterns (2/2)\\par \\par \\plain\\f2\\fs20 \\b Create\\b0  "
                   "wrote the loop's symbols into the pattern. Then the loop variable \\b i\\b0  "
                   "was replaced by the placeholder \\b @1\\b0 , so that the pattern fits a loop "
                   "over any variable.";
        }
        case 5: {
            ITourPatternWindow& window = PatternWindow();
            window.FirstPage();
            // Apply matches the pattern against the sample. The pattern text is then set again, so
            // after this page it reads kLoopPattern whatever it held before.
            window.PressApply();
            window.SetPatternText(kLoopPattern);
            return "Testing (1/3)\\par \\par \\plain\\f2\\fs20 \\b Apply\\b0  tried the "
                   "pattern on the sample code, as the anomaly check tries every enabled pattern "
                   "on each routine. The second page shows the result: the pattern was found "
                   "and is complete, so there is no anomaly.";
        }
        case 6: {
            ITourPatternWindow& window = PatternWindow();
            window.FirstPage();
            window.SetPatternText(kLoopPattern);
            // Starting the loop at 1 makes the sample differ from the pattern's 0, and page 7's
            // Apply reports that.
            window.SetSampleLine(0, "for i := 1 to Count-1 do");
            return "Testing (2/3)\\par \\par \\plain\\f2\\fs20 The sample loop now starts "
                   "at 1, while the pattern still asks for a loop from 0. The loop no longer "
                   "matches the pattern.";
        }
        case 7:
            // Only Apply runs here: it tests the sample and pattern that page 6 left, so this page
            // needs page 6 first.
            PatternWindow().PressApply();
            return "Testing (3/3)\\par \\par \\plain\\f2\\fs20 \\b Apply\\b0  found an "
                   "incomplete pattern: the second page lists the anomaly with its lines, the "
                   "pattern in blue and what is missing. Your own patterns are kept with \\b Add/ "
                   "Edit...\\b0  on the Anomalies page of the options dialog and switched on "
                   "there for the anomaly check.\\par \\par This is the end of the tour.";
        default:
            return {};
    }
}

// Tour indices are 0 call graph, 1 profile, 2 post-mortem and 3 code patterns. Any other index
// gives a null pointer, which the caller has to test.
std::unique_ptr<TBaseTutor> MakeTour(int tour, ITutorHost& host) {
    switch (tour) {
        case 0:
            return std::make_unique<TTutorCallGraph>(host);
        case 1:
            return std::make_unique<TTutorProfile>(host);
        case 2:
            return std::make_unique<TTutorPostMortem>(host);
        case 3:
            return std::make_unique<TTutorCodePatterns>(host);
        default:
            return nullptr;
    }
}
