/*
 * Builds and runs the server's monitor window. The constructor lays out the activity list, the
 * buttons and the Topmost box, builds the tray menu, hooks the caption to the translated texts and
 * puts the frame at the lower left of the screen. MonitorLog sends each line through the
 * TMonitorLog kept in log_ and then refills the list from it. Close, Shutdown and any close of the
 * window all quit the application through a queued call. The overridden setVisible swallows only
 * the first show. A module-level pointer holds the registered window for the rest of the program.
 */
#include "ui/shell/MonitorWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "shell/core/FormTexts.h"
#include "shell/core/ProgramInfo.h"
#include "ui/kit/FormPlacement.h"

namespace {

// A QPointer falls back to null when the registered window is destroyed, so
// FrmMonitorBrindlewick() then returns nullptr and not a dangling pointer.
QPointer<TFrmMonitorBrindlewick> monitorWindow;

// The quit is queued, so it runs from the event loop once the current slot or close event has
// returned.
void postQuit() {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Makes an unlabelled button owned by the window, gives it `name` as its object name and appends
// it to the row.
QPushButton* addButton(QWidget* window, QHBoxLayout* row, const char* name) {
    auto* button = new QPushButton(window);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

}  // namespace

TFrmMonitorBrindlewick::TFrmMonitorBrindlewick(QWidget* parent)
    : QWidget(parent), LBActivity(new QListWidget(this)), CBTopmost(new QCheckBox(this)) {
    setObjectName("TFrmMonitorBrindlewick");
    setWindowIcon(QIcon(":/images/wickam.png"));
    LBActivity->setObjectName("LBActivity");
    CBTopmost->setObjectName("CBTopmost");

    auto* buttons = new QHBoxLayout;
    connect(addButton(this, buttons, "BtnReset"), &QPushButton::clicked, this,
            &TFrmMonitorBrindlewick::resetLog);
    connect(addButton(this, buttons, "BtnHide"), &QPushButton::clicked, this, &QWidget::hide);
    // Hide only hides the window, and the server goes on in the tray; Close quits the whole
    // application.
    connect(addButton(this, buttons, "BtnClose"), &QPushButton::clicked, this, postQuit);
    buttons->addStretch();
    buttons->addWidget(CBTopmost);
    connect(CBTopmost, &QCheckBox::toggled, this, &TFrmMonitorBrindlewick::setTopmost);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LBActivity);
    layout->addLayout(buttons);

    auto* trayMenu = new QMenu(this);
    trayMenu->addAction(addTrayAction("Monitor1", &TFrmMonitorBrindlewick::showMonitor));
    trayMenu->addAction(addTrayAction("Hide1", &TFrmMonitorBrindlewick::hide));
    bugReportAction_ = addTrayAction("BugReport1", &TFrmMonitorBrindlewick::runBugReport);
    bugReportAction_->setEnabled(false);
    trayMenu->addAction(bugReportAction_);
    trayMenu->addAction(addTrayAction("Shutdown1", &TFrmMonitorBrindlewick::shutdown));
    // Without a system tray no icon is made and trayIcon_ stays null, which updateCaption checks;
    // the menu is then built but is attached to nothing.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon_ = new QSystemTrayIcon(windowIcon(), this);
        trayIcon_->setContextMenu(trayMenu);
        trayIcon_->show();
    }

    texts_ = new TFormTexts(this, objectName());
    // Connected before the first call, so the caption and the tray tooltip follow every later
    // change of language.
    connect(texts_, &TFormTexts::retranslated, this, &TFrmMonitorBrindlewick::updateCaption);
    updateCaption();

    // The lower left corner of the screen, title bar and all.
    new TOnScreenKeeper(this);
    // QRect::bottom() is top + height - 1, hence the +1. On a 1080-pixel-high area at y 0 with a
    // 420x260 client and margins of 8, 31, 8 and 8, the frame is 436x299 and its top lands at 1080
    // - 299 = 781.
    const QRect area = screen()->availableGeometry();
    const QSize frame = QSize(420, 260).grownBy(FrameMargins(this));
    PlaceFrame(this, QRect(QPoint(area.left(), area.bottom() + 1 - frame.height()), frame));
}

// The action is owned by the window and is not added to any menu here; the caller adds it.
QAction* TFrmMonitorBrindlewick::addTrayAction(const char* name,
                                               void (TFrmMonitorBrindlewick::*slot)()) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// The whole list is cleared and refilled from log_ for every line, so the list always shows
// exactly what log_ holds.
void TFrmMonitorBrindlewick::MonitorLog(const QString& text) {
    log_.add(text);
    LBActivity->clear();
    LBActivity->addItems(log_.lines());
}

// Empties the log and the list together, so the next MonitorLog does not bring the old lines back.
void TFrmMonitorBrindlewick::resetLog() {
    log_.clear();
    LBActivity->clear();
}

void TFrmMonitorBrindlewick::setTopmost(bool topmost) {
    const bool wasVisible = isVisible();
    // Changing the flag re-creates the native window; show it again where it
    // was without taking the focus from the user's work.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (wasVisible) show();
    // The attribute is turned off again, so later shows, for example from the tray's Monitor,
    // activate the window as usual; a window that was hidden stays hidden.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TFrmMonitorBrindlewick::setBugReportCommand(std::function<void()> command) {
    bugReportCommand_ = std::move(command);
    // An empty std::function converts to false, which disables the tray action.
    bugReportAction_->setEnabled(static_cast<bool>(bugReportCommand_));
}

void TFrmMonitorBrindlewick::setVisible(bool visible) {
    // The first show does not reach the screen at all: a window shown and
    // hidden at once may be mapped by a window manager that had not framed
    // it yet, and then never comes back when shown again.
    if (visible && hideWhenFirstShown_) {
        // The flag is cleared on the swallowed call, so the next show, from the tray or from
        // TMonitorReceiver::show, does map the window; hide requests are never swallowed.
        hideWhenFirstShown_ = false;
        return;
    }
    QWidget::setVisible(visible);
}

void TFrmMonitorBrindlewick::closeEvent(QCloseEvent* event) {
    // The base handler accepts the event; the quit posted after it runs once control is back in
    // the event loop.
    QWidget::closeEvent(event);
    postQuit();
}

void TFrmMonitorBrindlewick::showMonitor() {
    show();
    // Raises the window without activating it, unlike TMonitorReceiver::show.
    raise();
}

void TFrmMonitorBrindlewick::shutdown() {
    postQuit();
}

void TFrmMonitorBrindlewick::runBugReport() {
    // Checked here too, although the action is disabled while no command is set.
    if (bugReportCommand_) bugReportCommand_();
}

void TFrmMonitorBrindlewick::updateCaption() {
    // The caption is the first "%Form%" text followed by the "@version" text with kProgramVersion
    // filled in; an empty component list gives an empty first part, since value(0) returns an
    // empty string.
    setWindowTitle(texts_->componentTexts("%Form%").value(0) +
                   texts_->GetText("@version").arg(kProgramVersion));
    if (trayIcon_) trayIcon_->setToolTip(windowTitle());
}

TFrmMonitorBrindlewick* FrmMonitorBrindlewick() {
    return monitorWindow;
}

void SetFrmMonitorBrindlewick(TFrmMonitorBrindlewick* monitor) {
    monitorWindow = monitor;
}
