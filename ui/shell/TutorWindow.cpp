#include "ui/shell/TutorWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/RtfFragment.h"
#include "shell/core/TourSettings.h"

namespace {

const QColor kLightYellow(0xff, 0xff, 0xe1);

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

void TFrmTutor::Go() {
    NoteLastAction("TFrmTutor.Go");
    const std::string page = TutorPage(tutor_->PageText(Navigation.Page));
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
bool TFrmTutor::eventFilter(QObject* watched, QEvent* event) {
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
