#pragma once
// The one way the shell asks the user something or tells him something:
// message boxes, Yes/No questions, a line of input and the file choosers. Every
// window goes through Dialogs(), so that tests can script the answers
// (SetDialogService) instead of facing a modal box.

#include <optional>

#include <QString>
#include <QStringList>

#include "EngineHost.h"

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
    // Several existing files, in the order chosen; empty when cancelled. A
    // service that offers no multiple choice answers with openFile's one file.
    virtual QStringList openFiles(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) {
        const QString file = openFile(parent, caption, folder, filter);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
};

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
