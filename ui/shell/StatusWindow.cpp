/*
 * Keeps at most one status window. SetStatusWindowOn creates and deletes it, and a file-level
 * pointer holds it, mirrored into FrmLastAction. The window's destroyed signal clears both
 * pointers, whichever side deletes it. showLastAction sets the text and shows the window only if
 * it is hidden. Every show starts a timer that hides it after kHideAfterMs. A left press and drag
 * moves it.
 */
#include "ui/shell/StatusWindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/core/FormTexts.h"
#include "ui/kit/FormPlacement.h"

namespace {
TFrmLastAction* statusWindow = nullptr;
}

TFrmLastAction::TFrmLastAction(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      lblInfo(new QLabel(this)) {
    setObjectName("TFrmLastAction");
    // Showing the window does not take focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* caption = new QLabel(this);
    caption->setObjectName("LblCaption");
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    lblInfo->setObjectName("lblInfo");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(caption);
    layout->addWidget(lblInfo);
    setStyleSheet("TFrmLastAction { background: #ffffe1; border: 1px solid #808080; }");
    // Without this attribute a plain QWidget subclass does not paint the style sheet's background
    // and border.
    setAttribute(Qt::WA_StyledBackground);
    new TFormTexts(this, objectName());
    // In the screen's lower right corner, away from the main window's menu
    // and tool bar, which the topmost window would otherwise hide.
    const QRect area = screen()->availableGeometry();
    // right() and bottom() are the last pixel, hence +1. For example, on a 1920×1080 area the
    // window stands at 1660,1032.
    setGeometry(QRect(area.right() + 1 - 260, area.bottom() + 1 - 48, 260, 48));
    new TOnScreenKeeper(this);
}

void TFrmLastAction::showLastAction(const std::string& text) {
    lblInfo->setText(QString::fromStdString(text));
    if (isHidden()) show();
}

void TFrmLastAction::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show starts its own timer. New text that arrives while the window is visible does not
    // restart it.
    QTimer::singleShot(kHideAfterMs, this, &QWidget::hide);
}

void TFrmLastAction::mousePressEvent(QMouseEvent* event) {
    // The offset between the pointer and the window's corner keeps the grabbed point under the
    // pointer while dragging.
    if (event->button() == Qt::LeftButton) dragOffset_ = event->globalPosition().toPoint() - pos();
}

void TFrmLastAction::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}

void SetStatusWindowOn(bool on, QWidget* owner) {
    // A second "on" while the window exists does nothing.
    if (on && !statusWindow) {
        statusWindow = new TFrmLastAction(owner);
        FrmLastAction = statusWindow;
        // The owner may go first (the program ends with the window on).
        QObject::connect(statusWindow, &QObject::destroyed, [] {
            FrmLastAction = nullptr;
            statusWindow = nullptr;
        });
        statusWindow->show();
    } else if (!on && statusWindow) {
        // Deleting fires destroyed, whose handler clears both pointers.
        delete statusWindow;
    }
}

TFrmLastAction* StatusWindow() {
    return statusWindow;
}
