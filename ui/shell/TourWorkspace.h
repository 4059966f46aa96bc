#pragma once
// The main window's part of what a tour gives back (ITourWorkspace): the
// project open before the first tour is open again after the last one (or
// none, as before), and every window the tours opened is closed, so that no
// window of a tour (an empty call graph, the demo's results) stays behind.

#include <string>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "shell/core/TourSettings.h"

class TFrmMainWickamNormal;

class TMainTourWorkspace : public ITourWorkspace {
  public:
    explicit TMainTourWorkspace(TFrmMainWickamNormal& main) : main_(main) {}

    void Take() override;
    void GiveBack() override;

  private:
    // The project manager's project; empty without one.
    std::string openProject() const;

    TFrmMainWickamNormal& main_;
    std::string project_;
    QList<QPointer<QWidget>> shown_;
};
