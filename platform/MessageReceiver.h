#pragma once
// The owner of a message endpoint (a window of the shell): what it is asked to
// do when a request reaches its window class. TMessageEndpoint calls these one
// at a time on the GUI thread; a call may pump events, and requests that arrive
// meanwhile wait their turn.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The answer to a request: the integer result and the result text.
struct TMessageReply {
    qint64 result = 0;
    QString text;
};

class IMessageReceiver {
  public:
    virtual ~IMessageReceiver() = default;
    // "WM_ARGUMENTS": carry out `commandLine` (program path first), bytes as the
    // sender typed them (a file name need not be UTF-8); `argumentCount` is the
    // sender's count of arguments after the program path.
    virtual TMessageReply arguments(qint64 argumentCount, const QByteArray& commandLine) = 0;
    // "WM_WKSYNCHRONIZE": reload the settings that another instance changed.
    virtual void synchronize() = 0;
    // "WM_CLOSE": close the window that owns the endpoint.
    virtual void close() = 0;
    // "show": restore, raise and activate the main window (windowId 0) or the
    // window that the receiver itself reported as `windowId`; false when there is
    // no such window.
    virtual bool show(qint64 windowId) = 0;
    // A call above ended with an exception; its sender was answered 0.
    virtual void requestFailed(const QString& message) = 0;
};
