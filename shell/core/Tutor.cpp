#include "Tutor.h"

#include <exception>

#include "Trace.h"

namespace {

const char* const kFrameHead =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans "
    "Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}{\\f2\\fswiss\\fprq2 Arial;}{\\f3\\froman Times New "
    "Roman;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1033\\pard\\plain\\f2\\fs20\\b ";
const char* const kFrameTail = "\\par }";

}  // namespace

std::string TutorPage(const std::string& text) {
    return kFrameHead + text + kFrameTail;
}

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
    return "Error:\\par \\par \\plain\\f2\\fs20 " + message;
}

std::string TBaseTutor::OpenDemoProject() {
    Host.SetIgnoreVCLSource(true);
    const std::string demo = Host.DemoProjectFile();
    if (demo.empty())
        return Error("File DEMO.DPR missing. \\par \\par Please reinstall Brindlewick.");
    Host.LoadSourceFile(demo);
    Host.SetDemoOptions();
    Host.OrderWindows();
    return {};
}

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

void TTutorNavigation::Fail() {
    BackEnabled = false;
    NextEnabled = false;
}
