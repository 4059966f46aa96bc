// The tours' common part: the page frame, a failed step, the missing demo,
// the navigation table and the RTF subset the pages use; the four tours'
// page counts and the form of every page's text.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/core/RtfFragment.h"
#include "shell/core/Tours.h"
#include "shell/core/Tutor.h"

namespace {

// Records host calls as strings, in order. DemoProjectFile returns Demo, which is empty unless a
// test sets it; the tutor treats an empty result as a missing demo.
class TRecordingTutorHost : public ITutorHost {
  public:
    std::string DemoProjectFile(const std::string&) override { return Demo; }
    void SetIgnoreVCLSource(bool on) override { Calls.push_back(on ? "ignore on" : "ignore off"); }
    void LoadSourceFile(const std::string& file) override { Calls.push_back("load " + file); }
    void SetDemoOptions() override { Calls.push_back("demo options"); }
    void OrderWindows() override { Calls.push_back("order windows"); }
    std::string Demo;
    std::vector<std::string> Calls;
};

// Page 0 welcomes, page 1 opens the demo, page 2 throws.
class TTwoStepTutor : public TBaseTutor {
  public:
    explicit TTwoStepTutor(ITutorHost& host) : TBaseTutor(host, "TTwoStepTutor") {}
    int nPages() override { return 3; }

  protected:
    std::string Content(int page) override {
        if (page == 0) return "Welcome\\par \\par text";
        if (page == 1) {
            // OpenDemoProject returns an empty string on success and the error page text
            // otherwise.
            const std::string failed = OpenDemoProject();
            return failed.empty() ? "Step 1" : failed;
        }
        // PageText turns this exception into an error page and sets Failed.
        throw std::runtime_error("the window is missing");
    }
};

}  // namespace

TEST(Tutor, FramesEveryPageExactly) {
    // TutorPage wraps the page text in a fixed RTF header with font and colour tables and closes
    // it with a final paragraph mark.
    EXPECT_EQ(TutorPage("Title\\par \\par body"),
              "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}"
              "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fswiss\\fprq2 Arial;}"
              "{\\f3\\froman Times New Roman;}}{\\colortbl\\red0\\green0\\blue0;}"
              "\\deflang1033\\pard\\plain\\f2\\fs20\\b Title\\par \\par body\\par }");
}

TEST(Tutor, AMissingDemoFailsTheStepWithTheReinstallText) {
    TRecordingTutorHost host;
    TTwoStepTutor tutor(host);
    // Page 0 passes through PageText unchanged and leaves Failed false.
    EXPECT_EQ(tutor.PageText(0), "Welcome\\par \\par text");
    EXPECT_FALSE(tutor.Failed);
    // The error page uses the same shape as every page: a title, two paragraph marks, then a
    // plain-font body.
    EXPECT_EQ(tutor.PageText(1),
              "Error:\\par \\par \\plain\\f2\\fs20 File DEMO.DPR missing. \\par \\par Please "
              "reinstall Brindlewick.");
    EXPECT_TRUE(tutor.Failed);
    // With no demo, only the source-ignoring call is made; loading, options and window ordering
    // are skipped.
    EXPECT_EQ(host.Calls, std::vector<std::string>{"ignore on"});
}

TEST(Tutor, OpensTheDemoWithTheToursOptions) {
    TRecordingTutorHost host;
    host.Demo = "/data/tour1/demo.dpr";
    TTwoStepTutor tutor(host);
    EXPECT_EQ(tutor.PageText(1), "Step 1");
    EXPECT_FALSE(tutor.Failed);
    // The order is fixed: ignoring is switched on before the project loads, then the demo options
    // are set, then the windows are ordered.
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"ignore on", "load /data/tour1/demo.dpr",
                                                    "demo options", "order windows"}));
}

TEST(Tutor, AnExceptionInAPageIsAFailedStep) {
    TRecordingTutorHost host;
    TTwoStepTutor tutor(host);
    // The exception message becomes the body, under the same error heading the missing demo uses.
    EXPECT_EQ(tutor.PageText(2), "Error:\\par \\par \\plain\\f2\\fs20 the window is missing");
    EXPECT_TRUE(tutor.Failed);
}

TEST(Tutor, NavigationFollowsThePages) {
    struct TStep {
        const char* Action;
        int Page;
        bool Back;
        bool Next;
    };
    // Start(3) opens page 0 with Back off. Next stops at page 2, the last of three, and switches
    // Next off there. Back stops at 0. Fail switches both buttons off without moving.
    const TStep steps[] = {{"start", 0, false, true}, {"next", 1, true, true},
                           {"next", 2, true, false},  {"next", 2, true, false},
                           {"back", 1, true, true},   {"back", 0, false, true},
                           {"back", 0, false, true},  {"fail", 0, false, false}};
    TTutorNavigation navigation;
    for (const TStep& step : steps) {
        const std::string action = step.Action;
        SCOPED_TRACE(action);
        if (action == "start") navigation.Start(3);
        if (action == "next") navigation.Next();
        if (action == "back") navigation.Back();
        if (action == "fail") navigation.Fail();
        EXPECT_EQ(navigation.Page, step.Page);
        EXPECT_EQ(navigation.BackEnabled, step.Back);
        EXPECT_EQ(navigation.NextEnabled, step.Next);
    }
}

TEST(Tours, HaveTheirPagesAndEveryPageABoldTitleThenPlainText) {
    TRecordingTutorHost host;  // no demo and no windows: the steps fail
    // Page counts of tours 0 to 3, in MakeTour's numbering.
    const int pages[] = {5, 6, 6, 8};
    for (int tour = 0; tour < 4; ++tour) {
        SCOPED_TRACE("tour " + std::to_string(tour));
        const std::unique_ptr<TBaseTutor> tutor = MakeTour(tour, host);
        ASSERT_NE(tutor, nullptr);
        EXPECT_EQ(tutor->nPages(), pages[tour]);
        for (int page = 0; page < tutor->nPages(); ++page) {
            const std::string text = tutor->PageText(page);
            // The first "\par \par" on each page must be the one followed by the plain-font
            // switch, and it must not be at position 0, so a bold title always comes first.
            const std::size_t plain = text.find("\\par \\par \\plain\\f2\\fs20 ");
            EXPECT_NE(plain, std::string::npos) << page << ": " << text;
            EXPECT_GT(plain, 0u) << page << ": " << text;
            EXPECT_EQ(text.find("\\par \\par "), plain) << page << ": " << text;
        }
    }
    // Tour numbers outside 0 to 3 give no tutor.
    EXPECT_EQ(MakeTour(4, host), nullptr);
    EXPECT_EQ(MakeTour(-1, host), nullptr);
}

TEST(RtfFragment, ShowsTextBoldAndParagraphsWithoutSyntax) {
    const struct {
        const char* Rtf;
        const char* Html;
    } cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl\\red0;}\\b Title\\par \\par \\plain x}",
         "<b>Title<br><br></b>x"},
        {"a\\'e9b \\{c\\} \\\\ <d>",
         "a\xC3\xA9"
         "b {c} \\ &lt;d&gt;"},
        {"\\b bold\\b0  plain", "<b>bold</b> plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfToHtml(c.Rtf).toStdString(), c.Html) << c.Rtf;
}
