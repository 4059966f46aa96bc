// Renders each window of the shell's frame into an image in the system's
// temporary folder ("wickam-shell-shots"), so that a developer can look at them.

#include <gtest/gtest.h>
#include <QDir>
#include <QListWidget>

#include "AboutBox.h"
#include "ErrorList.h"
#include "MonitorWindow.h"
#include "StatusWindow.h"
#include "Trace.h"

namespace {

void saveShot(QWidget& window, const QString& name) {
    const QString folder = QDir::temp().filePath("wickam-shell-shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap shot = window.grab();
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

TEST(Screenshots, EveryWindowRenders) {
    TFrmErrors errors(nullptr);
    errors.addLine("unit1.pas, 12: \"end\" instead of \"begin\" expected.", 12);
    errors.addLine("unit1.pas(34,7) Error: Identifier not found \"x\"", 0);
    saveShot(errors, "error_list");

    TFrmMonitorBrindlewick monitor;
    monitor.MonitorLog("wickam -srv -f \"/home/dev/my unit.pas\"");
    monitor.MonitorLog("Done: wickam -srv -f \"/home/dev/my unit.pas\"");
    saveShot(monitor, "monitor");

    QWidget owner;
    TAboutBox about(&owner);
    saveShot(about, "about_box");
    TAboutBox splash(nullptr);
    saveShot(splash, "splash");

    TFrmLastAction status(nullptr);
    status.showLastAction("TFrmProfile.AddProfileResults");
    saveShot(status, "status_window");
}

}  // namespace
