#pragma once
// The tours' common part without a window: a tour (TBaseTutor) answers its
// page count and, for each page, performs the page's actions and answers the
// page's text, an RTF fragment that TutorPage() frames. A step that fails
// sets Failed; after it only Finish is of use. TTutorNavigation is the state
// of the tutorial window's buttons.

#include <string>
#include <utility>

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
