#pragma once
// The tours' common part without a window: a tour (TBaseTutor) answers its
// page count and, for each page, performs the page's actions and answers the
// page's text, an RTF fragment that TutorPage() frames. A step that fails
// sets Failed; after it only Finish is of use. TTutorNavigation is the state
// of the tutorial window's buttons.

#include <string>

// What a tour drives in the program.
class ITutorHost {
  public:
    virtual ~ITutorHost() = default;
    // The shipped demo project ("demo/demo.dpr" below the program's folder,
    // copied into a folder of the tour's own); empty when it is missing.
    virtual std::string DemoProjectFile() = 0;
    virtual void SetIgnoreVCLSource(bool on) = 0;
    virtual void LoadSourceFile(const std::string& file) = 0;
    // Sources not overwritten, no unit or routine header, no begin/end
    // comments, Keep_EmptyLines 1, ExcludeUnits at its built-in default.
    virtual void SetDemoOptions() = 0;
    virtual void OrderWindows() = 0;
};

// Page `text` inside the frame every page is written in.
std::string TutorPage(const std::string& text);

class TBaseTutor {
  public:
    explicit TBaseTutor(ITutorHost& host) : Host(host) {}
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

    ITutorHost& Host;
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
