#pragma once
// The application object of the program. An exception that escapes a handler
// of the event loop ends here instead of ending the process: it is recorded in
// the last-actions trace as the exception's class, ": " and its message.
// Nothing is shown.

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
};
