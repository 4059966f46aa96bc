#pragma once
// The application object of the program. An exception that escapes a handler
// of the event loop ends here instead of ending the process: it is recorded in
// the last-actions trace as the exception's class, ": " and its message; then,
// unless it is the engine's own abort (MyException), the bug report installed
// with SetExceptionReport runs (the main window's bug report without a
// sender). No message box is shown. An exception raised while that report is
// under way is only recorded, and one that the report itself raises is
// recorded and swallowed, so a failing window cannot stack up reports or end
// the process.
//
// It also knows whether the event being handled was taken from the outermost
// event loop: a handler that opens a modal box, waits, or lets pending events
// through (a parse's progress step) runs further events nested inside itself,
// and requests of other processes must not start there (AtOutermostEvent()).

#include <exception>
#include <functional>
#include <string>

#include <QApplication>

class TWickamApplication : public QApplication {
    Q_OBJECT
  public:
    TWickamApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Records `error` in the trace (a failure while recording is swallowed)
    // and runs the exception report unless `error` is a MyException.
    static void HandleException(const std::exception& error);
    // The bug report an exception opens; an empty one reports nothing.
    static void SetExceptionReport(std::function<void()> report);
    // "<class>: <message>", as the trace records it.
    static std::string Describe(const std::exception& error);

    // Whether the event being handled now is not nested inside the handling of
    // another event, nor inside a TCommandScope.
    static bool AtOutermostEvent();

    // Work that runs outside the event loop but may let events through (the
    // start's own command line): events handled meanwhile count as nested.
    class TCommandScope {
      public:
        TCommandScope();
        ~TCommandScope();
        TCommandScope(const TCommandScope&) = delete;
        TCommandScope& operator=(const TCommandScope&) = delete;
    };

  private:
    static void noteLastAction(const std::exception& error);

    static int EventDepth;
    static std::function<void()> ExceptionReport;
    static bool Reporting;
};
