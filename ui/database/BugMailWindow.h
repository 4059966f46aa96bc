#pragma once
// The bug mail window `TFrmBugMail`: the user's notes, the last actions, the
// status dump, the files to attach (ticked; the open source files first) and
// the sender's address, sent by SendBugMail (BugMail.h) to the recipient of
// the settings. "&Screen" hides the window, grabs the whole desktop into a
// JPEG (quality 80) in the temporary folder, adds it ticked and shows the
// window again on every path; a grab without an image adds nothing and says
// so. Hiding a modal dialog ends its event loop, so `exec` runs the dialog
// again after a shot: the window, what was typed and the modal state stay.
// A failed send keeps everything for another try; after a successful one
// "&Send" stays disabled until the notes, the address or the files change,
// so one click sends one report. English only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QTemporaryDir>

#include "database/mail/BugMail.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

struct TBugMailHost {
    // The files open in the source viewer and the engine's current file.
    std::function<std::vector<std::string>()> OpenFiles;
    // The status dump: settings, engine options, call-graph counters and the
    // project summary, one line each.
    std::function<std::vector<std::string>()> StatusLines;
    std::function<std::vector<std::string>()> ErrorLines;
    // The monitor's lines in server mode; nullopt in normal mode.
    std::function<std::optional<std::vector<std::string>>()> MonitorLines;
    // Grabs the whole desktop; a null image when it cannot.
    std::function<QImage()> GrabScreen;
    TMailServer Server;
    std::string Recipient;
    std::string SenderProposal;
};

// The whole desktop of the primary screen at its own size; a null image when
// there is no screen or it cannot be read.
QImage GrabDesktop();

// The sender to propose: `$EMAIL`, else `user.email` of the git configuration
// text, else "<unknown>".
std::string ProposeSender(const char* emailVariable, const std::string& gitConfig);

class TFrmBugMail : public QDialog {
    Q_OBJECT
  public:
    TFrmBugMail(QWidget* parent, TBugMailHost host);

    int exec() override;
    void done(int result) override;
    void BtnSendClick();
    void BtnAttClick();
    void BtnShotClick();
    // The ticked files, in list order.
    std::vector<std::string> TickedFiles() const;
    QString StatusText() const;

    QPlainTextEdit* Notes;
    QListWidget* LBHistory;
    QListWidget* LBStatus;
    QListWidget* CBLFiles;
    QLineEdit* EEmail;
    QPushButton* BtnSend;
    QPushButton* BtnCancel;
    QPushButton* BtnAtt;
    QPushButton* BtnShot;
    QLabel* Status;

  private:
    void addFile(const QString& path);
    void contentChanged();

    TBugMailHost host_;
    QTemporaryDir temp_;
    // A shot hid the window while its event loop ran.
    bool shown_again_ = false;
};
