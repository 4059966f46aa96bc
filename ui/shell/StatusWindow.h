#pragma once
// The small status window: a borderless, topmost pop-up with the caption
// "Brindlewick Status" and the last recorded action (lblInfo). While it is on,
// every NoteLastAction() writes into it and shows it; it hides itself 2000 ms
// after it came up. A press anywhere in it lets the user drag it. Help > Status
// Window switches it on and off through SetStatusWindowOn().

#include <QPoint>
#include <QWidget>

#include "engine/Trace.h"

class QLabel;

class TFrmLastAction : public QWidget, public ILastActionView {
    Q_OBJECT
  public:
    static constexpr int kHideAfterMs = 2000;

    explicit TFrmLastAction(QWidget* owner);

    QLabel* lblInfo;

    void showLastAction(const std::string& text) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QPoint dragOffset_;
};

// Makes the status window (owned by `owner`, the main window) and attaches it
// as the trace's view, or frees it and detaches it.
void SetStatusWindowOn(bool on, QWidget* owner);
// The status window; nullptr while it is off.
TFrmLastAction* StatusWindow();
