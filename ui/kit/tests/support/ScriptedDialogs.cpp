/*
 * Each dialog call records a TShown entry and runs the whileOpen hook. It then takes the next
 * answer, first in first out, from the queue for its kind. Questions, choices, inputs and files
 * have separate queues, so order matters only within one kind. An empty queue gives a non-fatal
 * test failure and the cancelling answer. Construction and destruction install and remove this
 * object as the dialog service.
 */
#include "ui/kit/tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// Whether an answer is scripted; a test failure that names the box when not.
template <typename T>
bool hasAnswer(const std::deque<T>& answers, const QString& caption) {
    if (answers.empty()) {
        // ADD_FAILURE is non-fatal: the code under test goes on with the default answer, and every
        // unscripted box is reported, not only the first.
        ADD_FAILURE() << "no scripted answer for the dialog \"" << caption.toStdString() << "\"";
    }
    return !answers.empty();
}

// Takes the next scripted answer, or `unscripted` when there is none.
template <typename T>
T takeAnswer(std::deque<T>& answers, const T& unscripted, const QString& caption) {
    if (!hasAnswer(answers, caption)) return unscripted;
    const T answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

TScriptedDialogs::TScriptedDialogs() {
    SetDialogService(this);
}

TScriptedDialogs::~TScriptedDialogs() {
    SetDialogService(nullptr);
}

bool TScriptedDialogs::allAnswersUsed() const {
    return questionAnswers_.empty() && choiceAnswers_.empty() && inputAnswers_.empty() &&
           fileAnswers_.empty();
}

void TScriptedDialogs::information(QWidget*, const QString& caption, const QString& text) {
    show(TKind::Information, caption, text);
}

void TScriptedDialogs::error(QWidget*, const QString& caption, const QString& text) {
    show(TKind::Error, caption, text);
}

bool TScriptedDialogs::question(QWidget*, const QString& caption, const QString& text) {
    show(TKind::Question, caption, text);
    return takeAnswer(questionAnswers_, false, caption);
}

std::optional<bool> TScriptedDialogs::questionWithCancel(QWidget*, const QString& caption,
                                                         const QString& text) {
    // The entry is recorded directly, not through show(), so the whileOpen hook does not run for a
    // Yes/No/Cancel question.
    shown_.push_back({TKind::Question, caption, text, {}});
    // The template argument is spelled out because std::nullopt is not a std::optional<bool>, and
    // deduction from both arguments would conflict.
    return takeAnswer<std::optional<bool>>(choiceAnswers_, std::nullopt, caption);
}

std::optional<QString> TScriptedDialogs::input(QWidget*, const QString& caption,
                                               const QString& prompt, const QString&) {
    show(TKind::Input, caption, prompt);
    return takeAnswer<std::optional<QString>>(inputAnswers_, std::nullopt, caption);
}

QString TScriptedDialogs::openFile(QWidget*, const QString& caption, const QString& folder,
                                   const QString&) {
    return nextFile(TKind::OpenFile, caption, folder);
}

QString TScriptedDialogs::saveFile(QWidget*, const QString& caption, const QString& folder,
                                   const QString&) {
    return nextFile(TKind::SaveFile, caption, folder);
}

void TScriptedDialogs::show(TKind kind, const QString& caption, const QString& text,
                            const QString& folder) {
    shown_.push_back({kind, caption, text, folder});
    if (whileOpen_) whileOpen_();
}

// A file box records its proposed folder in TShown::folder and leaves the text empty; an empty
// answer stands for a cancelled box.
QString TScriptedDialogs::nextFile(TKind kind, const QString& caption, const QString& folder) {
    show(kind, caption, {}, folder);
    return takeAnswer(fileAnswers_, QString(), caption);
}
