#pragma once
// The tours' common part without a window: a tour (TBaseTutor) answers its
// page count and, for each page, performs the page's actions and answers the
// page's text, an RTF fragment that TutorPage() frames. A step that fails
// sets Failed; after it only Finish is of use. TTutorNavigation is the state
// of the tutorial window's buttons.

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The code-pattern editor as the code-pattern tour drives it: a window of
// the tour's own, shown beside the program (not modal), whose buttons the
// tour presses. It goes with the tour.
class ITourPatternWindow {
  public:
    virtual ~ITourPatternWindow() = default;
    virtual void SetSampleCode(const std::vector<std::string>& lines) = 0;
    // Replaces line `line` (from 0) of the sample code.
    virtual void SetSampleLine(int line, const std::string& text) = 0;
    // The edited pattern (the memo), one statement per line.
    virtual void SetPatternText(const std::string& text) = 0;
    // Activates the first page (the sample code).
    virtual void FirstPage() = 0;
    virtual void Show() = 0;
    virtual void PressCreate() = 0;
    virtual void PressApply() = 0;
};

// What a tour drives in the program. The tours' steps have defaults that
// throw, so that a host which cannot do a step fails that page with a
// message instead of skipping it.
class ITutorHost {
  public:
    virtual ~ITutorHost() = default;
    // The shipped demo project ("demo/demo.dpr" below the program's folder),
    // copied into a folder of the tour's own (`tour` names it); empty when the
    // shipped demo is missing.
    virtual std::string DemoProjectFile(const std::string& tour) = 0;
    virtual void SetIgnoreVCLSource(bool on) = 0;
    virtual void LoadSourceFile(const std::string& file) = 0;
    // Sources not overwritten, no unit or routine header, no begin/end
    // comments, Keep_EmptyLines 1, ExcludeUnits at its built-in default.
    virtual void SetDemoOptions() = 0;
    virtual void OrderWindows() = 0;

    // The project manager's rows, and its commands over the selected ones.
    virtual int ProjectRowCount();
    virtual void SelectProjectRow(int row);
    virtual void InstrumentSelected();
    virtual void AddPostMortemCode();
    // Opens the selected row's unit and selects `line` in the source viewer.
    virtual void OpenSelectedRowAtLine(int line);
    // Shows the compiler window, places the error list and compiles the
    // project; false when the compile failed.
    virtual bool CompileProject();
    // Runs the program; with `importResults` its profile results are read.
    virtual void RunProject(bool importResults);
    // Places the profile window below the main window and closes the
    // coverage window.
    virtual void ArrangeProfileResults();
    // Shows the call history the post-mortem run wrote in the source viewer.
    virtual void ShowCallHistory();
    virtual void ProcessEvents() {}

    // Selects every row of the project manager whose unit was found.
    virtual void SelectAllProjectRows();
    // The anomaly check's set-up: every code-pattern rule enabled, the
    // anomaly set {0, 1}, Format_Style 1 and BeginEnd_Style 0.
    virtual void SetAnomalyCheckOptions();
    // The project manager's "Check Anomalies" over the selected rows; its
    // result window shows below the project manager, the source viewer to
    // the right of it.
    virtual void CheckAnomalies();
    // Empties the call graph's data and closes its window.
    virtual void CloseCallGraph();
    // Selects line `entry` (from 0) of the scope-check results and presses
    // "&Source".
    virtual void ShowScopeFinding(int entry);
    virtual void CloseScopeResults();
    // The main window's call-graph button; the call graph shows beside the
    // source viewer, which takes the right half of the screen.
    virtual void ShowCallGraph();
    // Chooses `className` in the call graph's class box, then `routine` in
    // its routine box, as the user would, so that its graph shows.
    virtual void ChooseCallGraphRoutine(const std::string& className, const std::string& routine);

    // The main window's Close All.
    virtual void CloseAll();
    // A new code-pattern editor below the main window, not shown yet.
    virtual std::unique_ptr<ITourPatternWindow> MakePatternWindow();
};

// Page `text` inside the frame every page is written in.
std::string TutorPage(const std::string& text);

class TBaseTutor {
  public:
    // `name` names the tour in the trace and its demo's folder.
    TBaseTutor(ITutorHost& host, std::string name) : Host(host), Name(std::move(name)) {}
    virtual ~TBaseTutor() = default;

    virtual int nPages() = 0;
    // Performs the actions of `page` and answers its text. An exception in
    // the actions makes the page a failed step.
    std::string PageText(int page);

    bool Failed = false;

  protected:
    virtual std::string Content(int page) = 0;
    // Marks the step failed and answers its text.
    std::string Error(const std::string& message);
    // Opens the demo project with the tours' options; a missing demo is an
    // Error.
    std::string OpenDemoProject();

    // Compiles the demo; the fixed error text on failure, else empty.
    std::string CompileDemo();

    ITutorHost& Host;
    const std::string Name;
};

// The tutorial window's buttons over a tour of `pages` pages.
struct TTutorNavigation {
    int Pages = 0;
    int Page = 0;
    bool BackEnabled = false;
    bool NextEnabled = false;

    void Start(int pages);
    void Next();
    void Back();
    // After a failed step only Finish is left.
    void Fail();
};
