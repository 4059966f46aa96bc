/*
 * Every event passes through notify, which keeps the nesting count in EventDepth and sends any
 * escaping std::exception to HandleException. HandleException records the exception, then runs the
 * installed report, and the Reporting flag lets only one report run at a time. TCommandScope
 * raises the same counter, so AtOutermostEvent treats events inside it as nested. The three static
 * members are shared by every call.
 */
#include "ui/shell/WickamApplication.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/EngineTypes.h"
#include "engine/Trace.h"

namespace {

// __cxa_demangle allocates its result with malloc, hence the unique_ptr with std::free. On a
// nonzero status or a null result, the raw name from typeid is returned instead.
std::string className(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : mangled;
}

}  // namespace

int TWickamApplication::EventDepth = 0;
std::function<void()> TWickamApplication::ExceptionReport;
bool TWickamApplication::Reporting = false;

TWickamApplication::TWickamApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TWickamApplication::notify(QObject* receiver, QEvent* event) {
    // The local struct's destructor lowers the count again, even when the handler throws or
    // returns early. An event from the main loop runs at depth 1, and an event dispatched inside
    // its modal box runs at depth 2.
    ++EventDepth;
    struct TDepthReset {
        ~TDepthReset() { --EventDepth; }
    } reset;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
    }
    // Only reached after a caught exception, which then counts as an unhandled event.
    return false;
}

std::string TWickamApplication::Describe(const std::exception& error) {
    return className(error) + ": " + error.what();
}

void TWickamApplication::HandleException(const std::exception& error) {
    noteLastAction(error);
    // An exception thrown while a report is under way lands here with Reporting set, so it is
    // recorded and nothing more.
    if (dynamic_cast<const MyException*>(&error) || !ExceptionReport || Reporting) return;
    Reporting = true;
    // The flag is cleared by a destructor, so it also resets when the report throws something that
    // is not a std::exception.
    struct TReportingReset {
        ~TReportingReset() { Reporting = false; }
    } reset;
    try {
        ExceptionReport();
    } catch (const std::exception& failure) {
        // Nothing is left to report a failing report to but the trace.
        noteLastAction(failure);
    }
}

void TWickamApplication::SetExceptionReport(std::function<void()> report) {
    ExceptionReport = std::move(report);
}

void TWickamApplication::noteLastAction(const std::exception& error) {
    try {
        NoteLastAction(Describe(error));
    } catch (...) {
        // A failure while recording must not take the program down as well.
    }
}

bool TWickamApplication::AtOutermostEvent() {
    // The limit is 1 because notify has already counted the event being handled. A check made
    // outside any event, at depth 0, also counts as outermost.
    return EventDepth <= 1;
}

TWickamApplication::TCommandScope::TCommandScope() {
    // Inside the scope, an event handled by notify sees depth 2, so AtOutermostEvent() is false
    // for it.
    ++EventDepth;
}

TWickamApplication::TCommandScope::~TCommandScope() {
    --EventDepth;
}
