#pragma once
// The server instance's program as the plug-in starts it: "wickam" in the
// folder of the workbench's recorded program path (the settings value
// "Installed", which every workbench start writes), or of the path fixed at
// build time when the value is missing.

#include <functional>
#include <optional>

#include <QString>

#include "platform/WindowRegistry.h"

inline const QString kServerWindowClass = "TFrmMainWickam";
inline const QString kMonitorWindowClass = "TFrmMonitorBrindlewick";

class TServerProgram {
  public:
    // From the user's settings.
    static TServerProgram FromSettings();
    // From a recorded program path (the program itself may have another name).
    static TServerProgram FromInstalled(const QString& installedPath);

    const QString& Program() const { return Program_; }
    // The server command as it leads every command line sent: the quoted
    // program path and "-srv".
    QString Command() const;
    // Starts the server from its path with the argument "-srv", never through
    // a shell; false when the program could not be started.
    bool Start();
    // Whether the server this object started last still runs. A server
    // publishes its windows a moment after its start: until then it must not
    // be started a second time, nor be forgotten at unload.
    bool StartedServerRuns() const;

  private:
    QString Program_;
    qint64 StartedProcess = 0;
};

// Waits for a window of `className`: up to 15 x 500 ms, ending as soon as it
// exists or when `keepWaiting` says no more; nullopt when it did not appear.
std::optional<TWindowInfo> WaitForServerWindow(const QString& className,
                                               const std::function<bool()>& keepWaiting);
