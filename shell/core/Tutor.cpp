/*
 * Gives the tours their shared behaviour. Host steps that a host does not override throw a
 * runtime_error naming the step. PageText turns any exception from a page's actions into an error
 * page and sets Failed, and TutorPage wraps page text in a fixed RTF frame. TTutorNavigation keeps
 * the tutorial window's Back and Next state in step with the current page.
 */
#include "shell/core/Tutor.h"

#include <exception>
#include <stdexcept>

#include "engine/Trace.h"

namespace {

// Opens an RTF document with its font and colour tables and starts bold text in font 2, so a
// page's first words read as its heading; kFrameTail ends the paragraph and closes the document
// group.
const char* const kFrameHead =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans "
    "Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}{\\f2\\fswiss\\fprq2 Arial;}{\\f3\\froman Times New "
    "Roman;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1033\\pard\\plain\\f2\\fs20\\b ";
const char* const kFrameTail = "\\par }";

}  // namespace

namespace {

// [[noreturn]] lets the defaults that return values, such as ProjectRowCount, CompileProject and
// MakePatternWindow, end without a return statement.
[[noreturn]] void NotAvailable(const char* step) {
    throw std::runtime_error(std::string(step) + " is not available yet.");
}

}  // namespace

int ITutorHost::ProjectRowCount() {
    NotAvailable("The project manager");
}
void ITutorHost::SelectProjectRow(int) {
    NotAvailable("The project manager");
}
void ITutorHost::InstrumentSelected() {
    NotAvailable("Instrumenting");
}
void ITutorHost::AddPostMortemCode() {
    NotAvailable("Adding post-mortem code");
}
void ITutorHost::OpenSelectedRowAtLine(int) {
    NotAvailable("The source viewer");
}
bool ITutorHost::CompileProject() {
    NotAvailable("Compiling");
}
void ITutorHost::RunProject(bool) {
    NotAvailable("Running");
}
void ITutorHost::ArrangeProfileResults() {
    NotAvailable("The profile window");
}
void ITutorHost::ShowCallHistory() {
    NotAvailable("The call history");
}
void ITutorHost::SelectAllProjectRows() {
    NotAvailable("The project manager");
}
void ITutorHost::SetAnomalyCheckOptions() {
    NotAvailable("The anomaly check");
}
void ITutorHost::CheckAnomalies() {
    NotAvailable("The anomaly check");
}
void ITutorHost::CloseCallGraph() {
    NotAvailable("The call graph");
}
void ITutorHost::ShowScopeFinding(int) {
    NotAvailable("The scope-check window");
}
void ITutorHost::CloseScopeResults() {
    NotAvailable("The scope-check window");
}
void ITutorHost::ShowCallGraph() {
    NotAvailable("The call graph");
}
void ITutorHost::ChooseCallGraphRoutine(const std::string&, const std::string&) {
    NotAvailable("The call graph");
}
void ITutorHost::CloseAll() {
    NotAvailable("Close All");
}
std::unique_ptr<ITourPatternWindow> ITutorHost::MakePatternWindow() {
    NotAvailable("The code-pattern editor");
}

std::string TutorPage(const std::string& text) {
    return kFrameHead + text + kFrameTail;
}

// Any std::exception from the page's actions becomes the page text, so the window shows the
// failure instead of the exception escaping to the caller.
std::string TBaseTutor::PageText(int page) {
    try {
        return Content(page);
    } catch (const std::exception& error) {
        return Error(error.what());
    }
}

std::string TBaseTutor::Error(const std::string& message) {
    NoteLastAction("TBaseTutor.Error " + message);
    Failed = true;
    // The \plain control ends the frame's bold, so only "Error:" reads as the heading and the
    // message follows in plain text.
    return "Error:\\par \\par \\plain\\f2\\fs20 " + message;
}

std::string TBaseTutor::OpenDemoProject() {
    // The steps run in this order: the option, locating the demo, loading it, the tours' options,
    // then the window layout. A missing demo stops before anything is loaded. An empty answer
    // means the step succeeded.
    Host.SetIgnoreVCLSource(true);
    const std::string demo = Host.DemoProjectFile(Name);
    if (demo.empty())
        return Error("File DEMO.DPR missing. \\par \\par Please reinstall Brindlewick.");
    Host.LoadSourceFile(demo);
    Host.SetDemoOptions();
    Host.OrderWindows();
    return {};
}

std::string TBaseTutor::CompileDemo() {
    if (Host.CompileProject()) return {};
    return Error(
        "Sample application DEMO.DPR could not be compiled. \\par \\par Please check your "
        "environment settings: the compiler named on the Environment page of the options dialog "
        "(Free Pascal, \\b fpc\\b0 ) must be installed and found.");
}

// Example with 3 pages: Start leaves Next on, the first Next moves to page 1 with both buttons on,
// and a second Next reaches page 2 and turns Next off. With 0 or 1 page, Next stays off and Next()
// does nothing.
void TTutorNavigation::Start(int pages) {
    Pages = pages;
    Page = 0;
    BackEnabled = false;
    NextEnabled = pages > 1;
}

void TTutorNavigation::Next() {
    NoteLastAction("TFrmTutor.BtnNext");
    if (Page >= Pages - 1) return;
    ++Page;
    BackEnabled = true;
    NextEnabled = Page < Pages - 1;
}

void TTutorNavigation::Back() {
    NoteLastAction("TFrmTutor.BtnBack");
    if (Page <= 0) return;
    --Page;
    BackEnabled = Page >= 1;
    NextEnabled = Page < Pages - 1;
}

// Page stays where it is; only the buttons are switched off.
void TTutorNavigation::Fail() {
    BackEnabled = false;
    NextEnabled = false;
}
