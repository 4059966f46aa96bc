#pragma once
// The main window's progress display: two progress bars, `Gauge1` above
// (the progress over several files, for the commands that work through a
// project's units) and `Gauge2` below (the progress through the file being
// parsed), and the stop button `BtnStop` ("Stop!").
//
// It is the main engine's IProgressHost: a parse shows the lower bar and the
// stop button, moves the bar and lets pending events through, so that a click
// on the stop button reaches the engine while the parse runs; the stop question
// goes through the dialog service. The owner binds the button's click to the
// engine's ConfirmStop. Hidden while nothing runs. As the project manager's
// IUnitsProgress it moves the upper bar over the units of a job.

#include <QWidget>

#include "engine/EngineHost.h"
#include "runs/ProjectManager.h"

class QProgressBar;
class QPushButton;

class TProgressPanel : public QWidget, public IProgressHost, public IUnitsProgress {
    Q_OBJECT
  public:
    explicit TProgressPanel(QWidget* parent);

    QProgressBar* Gauge1;
    QProgressBar* Gauge2;
    QPushButton* BtnStop;

    // IProgressHost
    void showProgress(bool on) override;
    void setPosition(int percent) override;
    void processEvents() override;
    bool confirmStop() override;

    // IUnitsProgress
    void beginUnits(int count) override;
    void unitDone() override;
    void endUnits() override;
};
