/*
 * Builds and runs the bug mail dialog and holds its two helpers, ProposeSender and GrabDesktop.
 * The constructor fills the history from LastActions, the status list from the host and the
 * attachment list, ticked, from the host's open files. BtnSendClick gathers the notes, history,
 * fresh status and error lines, system information and monitor lines, and passes them to
 * SendBugMail. SendBugMail also receives the server, the trimmed sender address, the recipient,
 * the ticked files and the temporary folder. exec re-enters QDialog::exec after a screenshot hid
 * the window, and done stops that loop.
 */
#include "ui/database/BugMailWindow.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "ui/kit/DialogService.h"

namespace {
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(name);
    return made;
}
// A list that looks read-only: it takes no focus, and its background takes the window colour.
QListWidget* greyList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFocusPolicy(Qt::NoFocus);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    list->setPalette(palette);
    return list;
}
std::vector<std::string> Lines(const QString& text) {
    // Splits on '\n' alone: an empty text gives one empty line, and any '\r' stays at the end of
    // its line.
    std::vector<std::string> lines;
    for (const QString& line : text.split(u'\n'))
        lines.push_back(line.toStdString());
    return lines;
}
}  // namespace

std::string ProposeSender(const char* emailVariable, const std::string& gitConfig) {
    // A set, non-empty variable wins; otherwise the git configuration text is searched.
    if (emailVariable && *emailVariable) return emailVariable;
    // [user] ... email = address
    const QRegularExpression user(R"(\[user\]([^\[]*))", QRegularExpression::CaseInsensitiveOption);
    const auto section = user.match(QString::fromStdString(gitConfig));
    if (section.hasMatch()) {
        // The value must be one token alone on its line: "email = value" yields "value", while a
        // value with inner spaces does not match.
        const QRegularExpression email(R"(^\s*email\s*=\s*(\S+)\s*$)",
                                       QRegularExpression::MultilineOption);
        const auto found = email.match(section.captured(1));
        if (found.hasMatch()) return found.captured(1).toStdString();
    }
    return "<unknown>";
}

QImage GrabDesktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The primary screen may be absent; grabWindow(0) grabs the whole desktop rather than one
    // window.
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

TFrmBugMail::TFrmBugMail(QWidget* parent, TBugMailHost host)
    : QDialog(parent),
      Notes(new QPlainTextEdit("Please add your notes here", this)),
      LBHistory(greyList(this, "LBHistory")),
      LBStatus(greyList(this, "LBStatus")),
      CBLFiles(new QListWidget(this)),
      EEmail(new QLineEdit(this)),
      BtnSend(button(this, "BtnSend", "&Send")),
      BtnCancel(button(this, "BtnCancel", "Cancel")),
      BtnAtt(button(this, "BtnAtt", "&Attach...")),
      BtnShot(button(this, "BtnShot", "&Screen")),
      Status(new QLabel(this)),
      host_(std::move(host)) {
    setObjectName("TFrmBugMail");
    setWindowTitle("Email a Bug Report");
    setMinimumSize(528, 436);
    Notes->setObjectName("Notes");
    CBLFiles->setObjectName("CBLFiles");
    EEmail->setObjectName("EEmail");
    EEmail->setText(QString::fromStdString(host_.SenderProposal));
    Status->setObjectName("Status");
    Status->setText(
        "Please add your notes, maybe edit or remove your email address and choose "
        "files to attach. Thank you.");
    Status->setWordWrap(true);
    BtnSend->setDefault(true);
    // The history is a snapshot taken at construction; actions noted later are not added.
    for (const std::string& action : LastActions)
        LBHistory->addItem(QString::fromStdString(action));
    if (host_.StatusLines)
        for (const std::string& line : host_.StatusLines()) {
            QString shown = QString::fromStdString(line);
            // Tabs become four spaces for display only; sending fetches the status lines anew.
            LBStatus->addItem(shown.replace(u'\t', "    "));
        }
    // addFile skips empty paths and duplicates, so the open files are listed once each.
    if (host_.OpenFiles)
        for (const std::string& file : host_.OpenFiles())
            addFile(QString::fromStdString(file));

    auto* grid = new QGridLayout;
    auto* notesLabel = new QLabel("&Your notes", this);
    notesLabel->setBuddy(Notes);
    grid->addWidget(notesLabel, 0, 0);
    grid->addWidget(Notes, 1, 0);
    grid->addWidget(new QLabel("History", this), 2, 0);
    grid->addWidget(LBHistory, 3, 0);
    grid->addWidget(new QLabel("Status", this), 0, 1);
    grid->addWidget(LBStatus, 1, 1);
    grid->addWidget(new QLabel("Attach Files (will be ZIPped)", this), 2, 1);
    grid->addWidget(CBLFiles, 3, 1);
    auto* email = new QHBoxLayout;
    auto* emailLabel = new QLabel("Optional: your email:", this);
    emailLabel->setBuddy(EEmail);
    email->addWidget(emailLabel);
    email->addWidget(EEmail, 1);
    auto* buttons = new QHBoxLayout;
    auto* reminder = new QLabel("Please bring up your internet connection before sending.", this);
    reminder->setStyleSheet("color: maroon");
    buttons->addWidget(reminder, 1);
    for (QPushButton* each : {BtnAtt, BtnShot, BtnSend, BtnCancel})
        buttons->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(email);
    layout->addLayout(buttons);
    layout->addWidget(Status);
    resize(760, 560);
    Notes->setFocus();
    connect(BtnSend, &QPushButton::clicked, this, &TFrmBugMail::BtnSendClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAtt, &QPushButton::clicked, this, &TFrmBugMail::BtnAttClick);
    connect(BtnShot, &QPushButton::clicked, this, &TFrmBugMail::BtnShotClick);
    // Any change to the notes, the address or a file's tick re-enables Send after a successful
    // send disabled it.
    connect(Notes, &QPlainTextEdit::textChanged, this, &TFrmBugMail::contentChanged);
    connect(EEmail, &QLineEdit::textChanged, this, &TFrmBugMail::contentChanged);
    connect(CBLFiles, &QListWidget::itemChanged, this, &TFrmBugMail::contentChanged);
}

int TFrmBugMail::exec() {
    // Hiding the dialog during a shot ends QDialog::exec; shown_again_ tells this loop to run the
    // dialog again, with its widgets and text untouched.
    for (;;) {
        shown_again_ = false;
        const int result = QDialog::exec();
        if (!shown_again_) return result;
    }
}

void TFrmBugMail::done(int result) {
    // Clearing the flag here makes accept or reject end the loop, even when a shot happened
    // earlier in the same run.
    shown_again_ = false;
    QDialog::done(result);
}

void TFrmBugMail::contentChanged() {
    BtnSend->setEnabled(true);
}

void TFrmBugMail::addFile(const QString& path) {
    // Only an exact text match counts as a duplicate.
    if (path.isEmpty() || !CBLFiles->findItems(path, Qt::MatchExactly).isEmpty()) return;
    auto* item = new QListWidgetItem(path, CBLFiles);
    // Each added file is user-checkable and starts ticked, so it is sent unless the user unticks
    // it.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

std::vector<std::string> TFrmBugMail::TickedFiles() const {
    std::vector<std::string> files;
    for (int i = 0; i < CBLFiles->count(); ++i)
        if (CBLFiles->item(i)->checkState() == Qt::Checked)
            files.push_back(CBLFiles->item(i)->text().toStdString());
    return files;
}

QString TFrmBugMail::StatusText() const {
    return Status->text();
}

void TFrmBugMail::BtnAttClick() {
    // Every file chosen in the dialog is added; choosing none adds nothing.
    for (const QString& file :
         Dialogs().openFiles(this, "Attach More Files", {},
                             "Sources (*.pas *.inc);;Project (*.dpr);;All Files (*)"))
        addFile(file);
}

void TFrmBugMail::BtnShotClick() {
    NoteLastAction("TFrmBugMail.BtnShotClick");
    // Hiding first and letting events through lets the window leave the screen before the grab.
    hide();
    QApplication::processEvents();
    const QImage shot = host_.GrabScreen ? host_.GrabScreen() : QImage();
    show();
    // The window is shown again and the flag is set on both paths, including a failed grab, so
    // exec restarts either way.
    shown_again_ = true;
    if (shot.isNull()) {
        Status->setText("The screen could not be grabbed; no screenshot was added.");
        return;
    }
    // Takes the first unused name from screen0.jpg upward: with screen0 and screen1 present, the
    // shot becomes screen2.jpg, saved as a JPEG at quality 80.
    for (int n = 0;; ++n) {
        const QString path = temp_.filePath(QString("screen%1.jpg").arg(n));
        if (QFile::exists(path)) continue;
        if (shot.save(path, "JPG", 80)) {
            addFile(path);
            Status->setText("The screenshot was added.");
        } else {
            Status->setText("The screenshot could not be saved.");
        }
        return;
    }
}

void TFrmBugMail::BtnSendClick() {
    NoteLastAction("TFrmBugMail.BtnSendClick");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Status->setText("Wait a moment, please");
    TBugMailContent content;
    content.Notes = Lines(Notes->toPlainText());
    for (int i = 0; i < LBHistory->count(); ++i)
        content.History.push_back(LBHistory->item(i)->text().toStdString());
    // The status lines are fetched again at send time rather than taken from the list shown.
    content.Status = host_.StatusLines ? host_.StatusLines() : std::vector<std::string>();
    content.Errors = host_.ErrorLines ? host_.ErrorLines() : std::vector<std::string>();
    content.System = TSysInfo::Gather();
    // Monitor is filled only when the host provides the callback; otherwise it keeps its default.
    if (host_.MonitorLines) content.Monitor = host_.MonitorLines();
    const TSendResult result =
        SendBugMail(host_.Server, EEmail->text().trimmed().toStdString(), host_.Recipient, content,
                    TickedFiles(), temp_.path().toStdString());
    QApplication::restoreOverrideCursor();
    Status->setText(QString::fromStdString(result.Message));
    // Send is disabled only after a successful send, and contentChanged re-enables it; a failure
    // leaves everything as it was for another try.
    if (result.Sent) BtnSend->setEnabled(false);
}
