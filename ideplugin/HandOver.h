#pragma once
// One menu command of the plug-in: hands a command line to the server
// instance and waits for it to be carried out.
//
// Whether or not a server runs, the command goes on the same way: find the
// server's main window (`TFrmMainWickam`), else start the server and wait
// for its window (15 x 500 ms), then send "WM_ARGUMENTS". The plug-in never
// takes the server's lock: a lock held in the IDE would stop the server's own
// guard. The command line and the reply travel whole. A request that was never
// answered (not delivered, or the server ended before replying) is reported as
// "server not found" and reloads nothing.

#include <QString>

#include "ideplugin/IdeServices.h"
#include "ideplugin/ServerProgram.h"

class TWaitCursor;

// What one menu command sends and does around the send.
struct TServerCommand {
    const char* Option;      // appended to the server command: " -f ", " -s ", " -o"
    bool WithFile;           // the IDE's current file is saved, sent and reloaded
    bool BringForward;       // the server's main window is asked to the front first
    bool RestoreForeground;  // the IDE's window that had the focus gets it back after
    bool ReplyIsWindow;      // the reply names a server window to bring to the front
};

inline constexpr TServerCommand kFormatCommand{" -f ", true, false, true, false};
inline constexpr TServerCommand kNassiChartCommand{" -s ", true, true, false, true};
inline constexpr TServerCommand kSetupCommand{" -o", false, true, true, false};

class THandOver {
  public:
    // `ideWindow`: the IDE's main window, which gets the focus back when no
    // window of the IDE had it before the command.
    // `server` is the expert's, which knows whether it started a server already.
    THandOver(TIToolServices& ide, TServerProgram& server, TIdeWindow ideWindow);

    // Carries out `command`; every outcome the user must know of is shown in a
    // message box of the IDE.
    void Run(const TServerCommand& command);

  private:
    void Error(TWaitCursor& cursor, const QString& text);

    TIToolServices& Ide;
    TServerProgram& Server;
    TIdeWindow IdeWindow;
};
