#pragma once
// Keeps one window in the current language: it loads the window's word list,
// applies it when made and again whenever LanguageSwitch() changes, and then
// emits retranslated() so that the window can redo texts it builds itself
// (a caption with a version or a file name appended). Made as a child of the
// window, after the window has created the components the list names.

#include <QObject>

#include "shell/core/WordList.h"

class TFormTexts : public QObject {
    Q_OBJECT
  public:
    // `form` is the window; `formName` names its word list. Throws
    // std::runtime_error when the list is missing or damaged.
    TFormTexts(QObject* form, const QString& formName);

    const TWordList& words() const { return words_; }
    // A message of the window ("@..."), in the current language.
    QString GetText(const QString& key) const;
    // The texts of the component `name` in the current language (its caption
    // first, then each continued text); empty when the list does not name it.
    QStringList componentTexts(const QString& name) const;

  signals:
    void retranslated(int language);

  private:
    void translate(int language);

    QObject* form_;
    TWordList words_;
};
