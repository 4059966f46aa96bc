#pragma once
// A dialog service whose answers a test scripts in advance. It records every
// box that the code under test shows; a question, input or file box without a
// scripted answer is a test failure (and is answered No / cancelled), so no
// test ever waits on a modal dialog. While a TScriptedDialogs lives it is the
// current dialog service; its destruction restores Qt's dialogs.

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "ui/kit/DialogService.h"

class TScriptedDialogs : public IDialogService {
  public:
    enum class TKind { Information, Error, Question, Input, OpenFile, SaveFile };
    struct TShown {
        TKind kind;
        QString caption;
        QString text;    // the message, question or prompt
        QString folder;  // a file box's proposed folder or file
    };

    TScriptedDialogs();
    ~TScriptedDialogs() override;

    void answerQuestion(bool yes) { questionAnswers_.push_back(yes); }
    // nullopt scripts Cancel in a Yes/No/Cancel question.
    void answerChoice(std::optional<bool> yes) { choiceAnswers_.push_back(yes); }
    // nullopt scripts a cancelled input box.
    void answerInput(std::optional<QString> text) { inputAnswers_.push_back(std::move(text)); }
    // An empty name scripts a cancelled file box.
    void answerFile(const QString& file) { fileAnswers_.push_back(file); }

    // `open` runs each time a box is shown, before it is answered: the time the
    // box stays open (a test lets events through in it, as a modal box does).
    void whileOpen(std::function<void()> open) { whileOpen_ = std::move(open); }

    const std::vector<TShown>& shown() const { return shown_; }
    // Whether every scripted answer was asked for.
    bool allAnswersUsed() const;

    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void error(QWidget* parent, const QString& caption, const QString& text) override;
    bool question(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QString> input(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override;
    std::optional<bool> questionWithCancel(QWidget* parent, const QString& caption,
                                           const QString& text) override;

  private:
    void show(TKind kind, const QString& caption, const QString& text, const QString& folder = {});
    QString nextFile(TKind kind, const QString& caption, const QString& folder);

    std::deque<bool> questionAnswers_;
    std::deque<std::optional<bool>> choiceAnswers_;
    std::deque<std::optional<QString>> inputAnswers_;
    std::deque<QString> fileAnswers_;
    std::vector<TShown> shown_;
    std::function<void()> whileOpen_;
};
