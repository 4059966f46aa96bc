/*
 * Builds the about box by hand on fixed coordinates. The constructor lays out a white panel
 * holding the picture, the title, the version, the build stamp, the description, the rights text
 * and the update link, and places the OK button below the panel. It then chooses splash or about
 * mode from whether an owner was given. updateTexts fills the translated texts once at
 * construction and again on every retranslation. Clicks on the link label and its picture are
 * caught in the dialog's own eventFilter. paintEvent tiles the background over the whole dialog.
 */
#include "ui/shell/AboutBox.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/ProgramInfo.h"
#include "ui/kit/Help.h"

namespace {

constexpr int kClientWidth = 324;
constexpr int kClientHeight = 226;
constexpr QRect kPanel(8, 8, 308, 170);
// The splash ends a small margin below the panel, above the OK button.
constexpr int kSplashHeight = 2 * kPanel.top() + kPanel.height() + 5;

QLabel* addLabel(QWidget* parent, const char* name, const QRect& where) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(where);
    return label;
}

// The resource is scaled to the label's size with its aspect ratio kept, so a picture that is not
// the label's shape leaves empty margins.
QLabel* addPicture(QWidget* parent, const char* name, const QRect& where, const char* resource) {
    QLabel* picture = addLabel(parent, name, where);
    picture->setPixmap(
        QPixmap(resource).scaled(where.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return picture;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner),
      Panel1(new QWidget(this)),
      background_(":/images/about_background.png"),
      isSplash_(owner == nullptr) {
    setObjectName("TAboutBox");
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(kPanel);
    Panel1->setAutoFillBackground(true);
    // The palette is copied, changed and set back; without setAutoFillBackground above, the white
    // Window colour would not be painted and the tiled background would show through.
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(white);

    addPicture(Panel1, "ImgProgram", {12, 12, 48, 48}, ":/images/about_picture.png");
    LTit = addLabel(Panel1, "LTit", {72, 10, 224, 28});
    QFont titleFont = LTit->font();
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    LTit->setFont(titleFont);
    LblVersion = addLabel(Panel1, "LblVersion", {72, 40, 224, 18});
    LblStamp = addLabel(Panel1, "LblStamp", {72, 58, 224, 18});
    addLabel(Panel1, "LblDescription", {12, 84, 284, 18});
    addLabel(Panel1, "LblRights", {12, 104, 284, 36})->setWordWrap(true);
    ImgLink = addPicture(Panel1, "ImgLink", {12, 144, 16, 16}, ":/images/wickam.png");
    LblLink = addLabel(Panel1, "LblLink", {34, 144, 262, 18});
    QFont linkFont = LblLink->font();
    linkFont.setUnderline(true);
    LblLink->setFont(linkFont);
    // Labels have no click signal, so both get the pointing cursor and pass their events through
    // this dialog's eventFilter.
    for (QLabel* link : {LblLink, ImgLink}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    BtnOK = new QPushButton(this);
    BtnOK->setObjectName("BtnOK");
    // With kSplashHeight = 2*8 + 170 + 5 = 191, the button spans y 195 to 223. That is inside the
    // about box's 226 but below the splash's 191, so the splash cuts it off. x = 324/2 - 40 = 122
    // centres its 80 pixels.
    BtnOK->setGeometry(kClientWidth / 2 - 40, kSplashHeight + 4, 80, 28);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

    // The stamp does not depend on the language, so it is set once here and not in updateTexts.
    LblStamp->setText(kBuildStamp);
    texts_ = new TFormTexts(this, objectName());
    // The connection covers later language changes only; the direct call below fills the texts the
    // first time.
    connect(texts_, &TFormTexts::retranslated, this, &TAboutBox::updateTexts);
    updateTexts();

    if (isSplash_) {
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        setFixedSize(kClientWidth, kSplashHeight);
    } else {
        setFixedSize(kClientWidth, kClientHeight);
    }
}

void TAboutBox::updateTexts() {
    LTit->setText(kProgramTitle);
    LblVersion->setText(texts_->GetText("@version").arg(kProgramVersion));
    // Only the about box gets a caption; the splash is frameless.
    if (!isSplash_) setWindowTitle(DMStrings().GetText("@about") + u' ' + kProgramTitle);
}

void TAboutBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), background_);
}

// Every key, Escape and Enter included, simply accepts; the event is not passed on to QDialog.
void TAboutBox::keyPressEvent(QKeyEvent*) {
    accept();
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The base showEvent runs first. The link's centre is mapped to global coordinates, and the
    // pointer is moved there only in about mode.
    if (!isSplash_) QCursor::setPos(LblLink->mapToGlobal(LblLink->rect().center()));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Only the release counts, so a press alone does nothing. Returning true keeps the label from
    // handling the event itself.
    if ((watched == LblLink || watched == ImgLink) && event->type() == QEvent::MouseButtonRelease) {
        OpenWebPage(TWebPage::Update);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(QWidget* owner) {
    NoteLastAction("About1");
    // The box lives on the stack; exec blocks until OK, a key or a close ends it.
    TAboutBox box(owner);
    box.exec();
}
