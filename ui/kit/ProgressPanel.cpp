/*
 * A status-bar panel with two progress bars and a stop button. Gauge1 counts whole units from
 * beginUnits to endUnits, while Gauge2 and the stop button show a percentage through showProgress
 * and setPosition. Hidden parts keep their room. processEvents and unitDone let the event loop run
 * during long work, so the bars repaint and a click on the stop button can arrive.
 */
#include "ui/kit/ProgressPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/core/MessageCatalogue.h"
#include "ui/kit/DialogService.h"

namespace {

// The panel is as high while nothing runs as while both bars and the stop
// button show: the main window's height is fixed, and a status bar that grew
// would take its room from the tool bar's captions.
void keepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QProgressBar* gauge(QWidget* parent, const char* name) {
    auto* made = new QProgressBar(parent);
    made->setObjectName(name);
    made->setRange(0, 100);
    made->setMaximumHeight(10);
    made->setTextVisible(false);
    keepPlaceWhenHidden(made);
    // Each bar stays hidden until beginUnits or showProgress shows it.
    made->hide();
    return made;
}

}  // namespace

TProgressPanel::TProgressPanel(QWidget* parent)
    : QWidget(parent),
      Gauge1(gauge(this, "Gauge1")),
      Gauge2(gauge(this, "Gauge2")),
      BtnStop(new QPushButton(this)) {
    setObjectName("ProgressPanel");
    BtnStop->setObjectName("BtnStop");
    keepPlaceWhenHidden(BtnStop);
    BtnStop->hide();
    auto* bars = new QVBoxLayout;
    bars->addWidget(Gauge1);
    bars->addWidget(Gauge2);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the bars all the width that the stop button does not take.
    layout->addLayout(bars, 1);
    layout->addWidget(BtnStop);
    setMinimumWidth(240);
}

void TProgressPanel::showProgress(bool on) {
    // The value is reset on every call, so a new run does not start at the last run's percentage.
    Gauge2->setValue(0);
    Gauge2->setVisible(on);
    BtnStop->setVisible(on);
}

void TProgressPanel::setPosition(int percent) {
    Gauge2->setValue(percent);
}

void TProgressPanel::processEvents() {
    QCoreApplication::processEvents();
}

// Returns true when the user confirms; stopping the work is left to the caller.
bool TProgressPanel::confirmStop() {
    return Dialogs().question(window(), DMStrings().GetText("@confirm"),
                              DMStrings().GetText("@abort"));
}

void TProgressPanel::beginUnits(int count) {
    // With a count of 4, each unitDone moves the bar a quarter further; a count of 0 gives Qt's
    // busy indicator.
    Gauge1->setRange(0, count);
    Gauge1->setValue(0);
    Gauge1->show();
}

void TProgressPanel::unitDone() {
    // QProgressBar ignores values outside its range, so calls beyond the count leave the bar full.
    Gauge1->setValue(Gauge1->value() + 1);
    QCoreApplication::processEvents();
}

void TProgressPanel::endUnits() {
    Gauge1->hide();
    // This restores the range the bar was made with.
    Gauge1->setRange(0, 100);
}
