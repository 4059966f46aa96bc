// Renders each window of the shell's frame into an image in the system's
// temporary folder ("wickam-shell-shots"), so that a developer can look at them.

#include <gtest/gtest.h>
#include <QDir>
#include <QListWidget>

#include "AboutBox.h"
#include "ErrorList.h"
#include "MonitorWindow.h"
#include "Screenshots.h"
#include "StatusWindow.h"
#include "Trace.h"

namespace {

TEST(Screenshots, EveryWindowRenders) {
    TFrmErrors errors(nullptr);
    errors.addLine("unit1.pas, 12: \"end\" instead of \"begin\" expected.", 12);
    errors.addLine("unit1.pas(34,7) Error: Identifier not found \"x\"", 0);
    SaveShot(errors, "error_list");

    TFrmMonitorBrindlewick monitor;
    monitor.MonitorLog("wickam -srv -f \"/home/dev/my unit.pas\"");
    monitor.MonitorLog("Done: wickam -srv -f \"/home/dev/my unit.pas\"");
    SaveShot(monitor, "monitor");

    QWidget owner;
    TAboutBox about(&owner);
    SaveShot(about, "about_box");
    TAboutBox splash(nullptr);
    SaveShot(splash, "splash");

    TFrmLastAction status(nullptr);
    status.showLastAction("TFrmProfile.AddProfileResults");
    SaveShot(status, "status_window");
}

}  // namespace
