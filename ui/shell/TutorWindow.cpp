#include "ui/shell/TutorWindow.h"

#include <optional>
#include <tuple>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/RtfFragment.h"
#include "shell/core/TourSettings.h"
#include "ui/kit/FormPlacement.h"

namespace {

const QColor kLightYellow(0xff, 0xff, 0xe1);

// What the panel must leave free: the program's other shown windows
// (frameless helpers such as the status window aside), and the controls in
// them that a page may point at.
struct TOtherWindows {
    // The main window's menu and tool bars, which no panel covers where the
    // screen has room elsewhere.
    QRect Bars;
    QList<QRect> Frames;
    QList<QRect> Controls;
    // The controls of the windows the last step opened or moved, which its
    // page speaks of.
    QList<QRect> StepControls;
};

bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QMenuBar*>(widget);
}

TOtherWindows windowsBeside(const QWidget* panel, const QList<QPointer<QWidget>>& stepWindows) {
    TOtherWindows others;
    others.Bars = MainWindowBars();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window == panel || !window->isVisible() || window->isMinimized() ||
            (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) ||
            (window->windowFlags() & Qt::FramelessWindowHint))
            continue;
        others.Frames << window->geometry().marginsAdded(FrameMargins(window));
        for (const QWidget* widget : window->findChildren<QWidget*>())
            if (isControl(widget) && widget->isVisible() && widget->window() == window) {
                const QRect control(widget->mapToGlobal(QPoint(0, 0)), widget->size());
                others.Controls << control;
                if (stepWindows.contains(window)) others.StepControls << control;
            }
    }
    return others;
}

qint64 coveredOf(const QRect& panel, const QList<QRect>& rects) {
    qint64 covered = 0;
    for (const QRect& rect : rects) {
        const QRect common = panel.intersected(rect);
        if (!common.isEmpty()) covered += qint64(common.width()) * common.height();
    }
    return covered;
}

// How much of what it must leave free the panel at `place` covers: the
// main window's bars first, then the step's controls, the other controls,
// the windows.
std::tuple<qint64, qint64, qint64, qint64> coveredOf(const QRect& place,
                                                     const TOtherWindows& others) {
    return {coveredOf(place, QList<QRect>{others.Bars}), coveredOf(place, others.StepControls),
            coveredOf(place, others.Controls), coveredOf(place, others.Frames)};
}

// Where the panel `panel` stands in `area` covering least of `others`: at an
// edge of the area or of a window, nearest the area's bottom right corner
// among the places that cover equally little; where it is when nothing
// covers less.
QRect leastCovering(const QRect& panel, const QRect& area, const TOtherWindows& others) {
    QList<int> lefts{area.left(), area.right() + 1 - panel.width()};
    QList<int> tops{area.top(), area.bottom() + 1 - panel.height()};
    for (const QRect& window : others.Frames) {
        lefts << window.right() + 1 << window.left() - panel.width();
        tops << window.bottom() + 1 << window.top() - panel.height();
    }
    QRect best = panel;
    auto bestCovered = coveredOf(panel, others);
    std::optional<qint64> bestDistance;
    for (const int left : lefts)
        for (const int top : tops) {
            const QRect there(QPoint(left, top), panel.size());
            if (!area.contains(there)) continue;
            const auto covered = coveredOf(there, others);
            const QPoint away = area.bottomRight() - there.bottomRight();
            const qint64 distance = qint64(away.x()) * away.x() + qint64(away.y()) * away.y();
            if (covered < bestCovered ||
                (covered == bestCovered && bestDistance && distance < *bestDistance)) {
                best = there;
                bestCovered = covered;
                bestDistance = distance;
            }
        }
    return best;
}

}  // namespace

TFrmTutor::TFrmTutor(QWidget* owner, std::unique_ptr<TBaseTutor> tutor, TTourSettingsKeeper* keeper)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Text(new QTextBrowser(this)),
      BtnBack(new QPushButton(this)),
      BtnNext(new QPushButton(this)),
      BtnFinish(new QPushButton(this)),
      tutor_(std::move(tutor)),
      keeper_(keeper) {
    NoteLastAction("TFrmTutor.FormCreate");
    setObjectName("TFrmTutor");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kLightYellow);
    colours.setColor(QPalette::Base, kLightYellow);
    setPalette(colours);
    setAutoFillBackground(true);
    Text->setObjectName("Text");
    Text->setReadOnly(true);
    Text->setFrameShape(QFrame::NoFrame);
    Text->viewport()->installEventFilter(this);
    installEventFilter(this);
    qApp->installEventFilter(this);
    BtnBack->setObjectName("BtnBack");
    BtnNext->setObjectName("BtnNext");
    BtnFinish->setObjectName("BtnFinish");
    BtnNext->setDefault(true);
    connect(BtnNext, &QPushButton::clicked, this, &TFrmTutor::BtnNextClick);
    connect(BtnBack, &QPushButton::clicked, this, &TFrmTutor::BtnBackClick);
    connect(BtnFinish, &QPushButton::clicked, this, &TFrmTutor::BtnFinishClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnBack);
    buttons->addWidget(BtnNext);
    buttons->addWidget(BtnFinish);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text, 1);
    layout->addLayout(buttons);
    resize(380, 260);
    new TFormTexts(this, objectName());
    if (keeper_) keeper_->TourOpened();
    Navigation.Start(tutor_->nPages());
    placeAtBottomRight();
}

TFrmTutor::~TFrmTutor() {
    if (!closed_ && keeper_) keeper_->TourClosed();
}

bool TFrmTutor::ShowTutorial(int tour, const TTourFactory& tours, TTourSettingsKeeper* keeper,
                             QWidget* owner) {
    std::unique_ptr<TBaseTutor> tutor = tours ? tours(tour) : nullptr;
    if (!tutor) return false;
    tutor->Failed = false;
    auto* window = new TFrmTutor(owner, std::move(tutor), keeper);
    window->show();
    window->Go();
    return true;
}

void TFrmTutor::placeAtBottomRight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    move(area.right() + 1 - width(), area.bottom() + 1 - height());
}

void TFrmTutor::keepClearOfWindows() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect place = leastCovering(frameGeometry(), screen->availableGeometry(),
                                      windowsBeside(this, stepWindows_));
    if (place != frameGeometry()) move(place.topLeft());
}

void TFrmTutor::Go() {
    NoteLastAction("TFrmTutor.Go");
    // The windows this page's step opens or moves (now or later, as a run
    // ends) are those its text speaks of; a step that touches none speaks of
    // the windows the one before touched.
    newPage_ = true;
    const std::string page = TutorPage(tutor_->PageText(Navigation.Page));
    keepClearOfWindows();
    Text->setHtml(RtfToHtml(QString::fromStdString(page)));
    if (tutor_->Failed) Navigation.Fail();
    BtnBack->setEnabled(Navigation.BackEnabled);
    BtnNext->setEnabled(Navigation.NextEnabled);
    if (tutor_->Failed) BtnFinish->setFocus();
}

void TFrmTutor::BtnNextClick() {
    Navigation.Next();
    Go();
    if (BtnNext->isEnabled())
        BtnNext->setFocus();
    else
        setFocus();
}

void TFrmTutor::BtnBackClick() {
    Navigation.Back();
    Go();
    if (BtnBack->isEnabled())
        BtnBack->setFocus();
    else
        BtnNext->setFocus();
}

void TFrmTutor::BtnFinishClick() {
    NoteLastAction("TFrmTutor.BtnFinish");
    close();
}

void TFrmTutor::closeEvent(QCloseEvent* event) {
    NoteLastAction("TFrmTutor.FormClose");
    if (!closed_ && keeper_) keeper_->TourClosed();
    closed_ = true;
    QWidget::closeEvent(event);
}

// The window has no caption bar: a press anywhere on its body starts a drag.
// Another window of the program that shows, moves or grows is one the page
// speaks of: the panel leaves it free.
bool TFrmTutor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
        watched != this && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && !(window->windowFlags() & Qt::FramelessWindowHint)) {
            if (newPage_) stepWindows_.clear();
            newPage_ = false;
            if (!stepWindows_.contains(window)) stepWindows_ << window;
            if (!clearingPending_) {
                clearingPending_ = true;
                QTimer::singleShot(0, this, [this] {
                    clearingPending_ = false;
                    if (isVisible()) keepClearOfWindows();
                });
            }
        }
    }
    if (watched == Text->viewport() || watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton)
                move(mouse->globalPosition().toPoint() - dragOffset_);
        }
    }
    return QWidget::eventFilter(watched, event);
}
