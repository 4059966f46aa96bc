#pragma once
// The one way the shell asks the user something or tells him something:
// message boxes, Yes/No questions, a line of input and the file choosers. Every
// window goes through Dialogs(), so that tests can script the answers
// (SetDialogService) instead of facing a modal box.

#include <functional>
#include <optional>

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "engine/EngineHost.h"

class QWidget;

class IDialogService {
  public:
    virtual ~IDialogService() = default;
    virtual void information(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A message with the error icon.
    virtual void error(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A line of input that starts with `initial`; nullopt when cancelled.
    virtual std::optional<QString> input(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& initial = {}) = 0;
    // The chosen file, empty when cancelled. `filter` as QFileDialog takes it.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter) = 0;
    // A Yes/No/Cancel question: true for Yes, false for No, nullopt for Cancel.
    // A service that offers no Cancel answers as question() does.
    virtual std::optional<bool> questionWithCancel(QWidget* parent, const QString& caption,
                                                   const QString& text) {
        return question(parent, caption, text);
    }
    // Several chosen files, none when cancelled; a service that offers no
    // multiple choice answers with its single file box.
    virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) {
        const QString file = openFile(parent, caption, folder, filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
};

// A window's title as the platform shows it in the title bar: `caption` followed by the
// application's display name where the platform adds it.
QString WindowTitleShown(const QString& caption);

// One of Qt's message boxes, modal over `parent`, at least as wide as its title needs in the title
// bar with the frame's icon and buttons; answers the button pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& caption, const QString& text,
                                           QMessageBox::StandardButtons buttons);

// From now on Escape closes a dialog from every control, as its Cancel does: a
// control that keeps the key to itself (a source editor, which cancels its own
// selection with it) hands it to its dialog. An open popup (a list dropped
// down, a completion) and an item view's cell editor take it first, as they
// close themselves with it. Idempotent; the main window calls it when made.
void CloseDialogsOnEscape();

// The service with Qt's standard dialogs.
class TQtDialogService : public IDialogService {
  public:
    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void error(QWidget* parent, const QString& caption, const QString& text) override;
    bool question(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QString> input(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override;
    QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter) override;
    std::optional<bool> questionWithCancel(QWidget* parent, const QString& caption,
                                           const QString& text) override;
};

// The service of the server instance, where nobody sees a box and a box would
// hold the request being carried out and every one behind it: each message is
// written to the log and collected for the request's answer
// (TRequestMessages), a question is answered No, an input and a file box are
// cancelled. None of them waits. While it lives it is the current service.
class TServerDialogService : public IDialogService {
  public:
    explicit TServerDialogService(std::function<void(const QString&)> log);
    ~TServerDialogService() override;
    TServerDialogService(const TServerDialogService&) = delete;
    TServerDialogService& operator=(const TServerDialogService&) = delete;

    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void error(QWidget* parent, const QString& caption, const QString& text) override;
    bool question(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QString> input(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override;

  private:
    // Logs and collects `text`; `outcome` says what the box was answered.
    void pass(const QString& caption, const QString& text, const QString& outcome = {});

    std::function<void(const QString&)> log_;
};

// The current service: the one given to SetDialogService, else a TQtDialogService.
IDialogService& Dialogs();
// Makes `service` current (not owned); nullptr goes back to Qt's dialogs.
void SetDialogService(IDialogService* service);

// The engine's plain message boxes, shown through Dialogs(). Start-up attaches
// one as the engine's EngineMessageSink.
class TDialogMessageSink : public IMessageSink {
  public:
    void showMessage(const std::string& caption, const std::string& text) override;
};
