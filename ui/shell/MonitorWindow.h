#pragma once
// The server instance's monitor window: the activity log (TMonitorLog) in the
// list LBActivity, the buttons Reset, Hide and Close, the check box Topmost and
// a tray icon whose menu holds Monitor, Hide, Bug Report and Shutdown. It is
// the server's main form: the first show leaves it hidden and lives in
// the tray from then on; closing it, Close and Shutdown end the server. Bug
// Report stays disabled until the main window hands over its bug-report command.

#include <functional>

#include <QWidget>

#include "shell/core/MonitorLog.h"

class QCheckBox;
class QListWidget;
class QSystemTrayIcon;
class QAction;
class TFormTexts;

class TFrmMonitorBrindlewick : public QWidget {
    Q_OBJECT
  public:
    explicit TFrmMonitorBrindlewick(QWidget* parent = nullptr);

    QListWidget* LBActivity;
    QCheckBox* CBTopmost;

    // Adds one log line, newest first.
    void MonitorLog(const QString& text);
    void resetLog();
    void setTopmost(bool topmost);
    // The command that the tray's Bug Report runs; an empty one disables it.
    void setBugReportCommand(std::function<void()> command);
    // Whether the window hides itself when it is first shown (true after creation).
    void setHideWhenFirstShown(bool hide) { hideWhenFirstShown_ = hide; }

    void setVisible(bool visible) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QAction* addTrayAction(const char* name, void (TFrmMonitorBrindlewick::*slot)());
    void showMonitor();
    void shutdown();
    void runBugReport();
    void updateCaption();

    TMonitorLog log_;
    TFormTexts* texts_;
    QAction* bugReportAction_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    std::function<void()> bugReportCommand_;
    bool hideWhenFirstShown_ = true;
};

// The monitor window of a server instance; nullptr in a normal instance.
TFrmMonitorBrindlewick* FrmMonitorBrindlewick();
void SetFrmMonitorBrindlewick(TFrmMonitorBrindlewick* monitor);
