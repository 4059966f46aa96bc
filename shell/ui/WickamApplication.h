#pragma once
// The application object of the program. An exception that escapes a handler
// of the event loop ends here instead of ending the process: it is recorded in
// the last-actions trace as the exception's class, ": " and its message.
// Nothing is shown.
//
// It also knows whether the event being handled was taken from the outermost
// event loop: a handler that opens a modal box, waits, or lets pending events
// through (a parse's progress step) runs further events nested inside itself,
// and requests of other processes must not start there (AtOutermostEvent()).

#include <exception>
#include <string>

#include <QApplication>

class TWickamApplication : public QApplication {
    Q_OBJECT
  public:
    TWickamApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Records `error` in the trace; a failure while recording is swallowed.
    static void HandleException(const std::exception& error);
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
    static int EventDepth;
};
