#pragma once
// The main window's part of what a tour gives back (ITourWorkspace), so that
// a tour, finished or cancelled, leaves no trace of its demo: the project
// open before the first tour is open again after the last one (or none, as
// before); every window the tours opened is closed, so that no window of a
// tour (an empty call graph, the demo's results) stays behind; the windows
// the user had stand where they stood, and every window keeps the place it
// had stored (PlacementKeeping); the source viewer holds the user's
// files again, the active one active; File > Reopen (which the wizard offers
// too) lists what it listed; and the project database loses the rows that
// opening the demo added, with their routine metrics.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "shell/core/RecentFiles.h"
#include "shell/core/TourSettings.h"

class TFrmMainWickamNormal;

class TMainTourWorkspace : public ITourWorkspace {
  public:
    explicit TMainTourWorkspace(TFrmMainWickamNormal& main) : main_(main) {}

    void Take() override;
    void GiveBack() override;
    void GiveBackRecords() override;

  private:
    // The project manager's project; empty without one.
    std::string openProject() const;
    void giveBackSourceFiles();

    TFrmMainWickamNormal& main_;
    std::string project_;
    // The windows shown, each with its place (of its frame) and size.
    struct TPlacedWindow {
        QPointer<QWidget> Window;
        QPoint Place;
        QSize Size;
    };
    QList<TPlacedWindow> shown_;
    std::vector<std::string> sourceFiles_;
    QString activeSourceFile_;
    TRecentFiles recent_;
    // None when no database was open at the tour's start: then no row is dropped.
    std::optional<std::set<std::int32_t>> projectRows_;
};
