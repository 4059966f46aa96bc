#pragma once
// The protocol's view of the server's monitor window (`TFrmMonitorBrindlewick`):
// "WM_CLOSE" closes it, which ends the server instance (the IDE plug-in sends
// it when the IDE unloads the plug-in), and "show" brings it up. Command lines
// go to the main window, so "WM_ARGUMENTS" here answers 0 without doing anything.

#include "platform/MessageReceiver.h"

class TFrmMonitorBrindlewick;

class TMonitorReceiver : public IMessageReceiver {
  public:
    explicit TMonitorReceiver(TFrmMonitorBrindlewick& monitor) : monitor_(monitor) {}

    TMessageReply arguments(qint64 argumentCount, const QByteArray& commandLine) override;
    void synchronize() override {}
    void close() override;
    bool show(qint64 windowId) override;
    void requestFailed(const QString& message) override;

  private:
    TFrmMonitorBrindlewick& monitor_;
};
