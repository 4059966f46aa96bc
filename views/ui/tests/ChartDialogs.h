/*
 * Extends the scripted dialogs for the chart tests. Yes/No/Cancel questions take answers that
 * answerWithCancel queued, in order, and each question is logged in Asked as "caption: text". File
 * boxes first log the folder they proposed in Proposed, then answer from the base script. Tests
 * must queue an answer before the call that asks; an unscripted question fails the test and
 * returns Cancel.
 */
#pragma once
// Scripted dialogs that also answer Yes/No/Cancel questions and remember the
// file each file box proposed.

#include <deque>

#include "ScriptedDialogs.h"

class TChartDialogs : public TScriptedDialogs {
  public:
    void answerWithCancel(TDialogAnswer answer) { Answers.push_back(answer); }
    TDialogAnswer questionWithCancel(QWidget*, const QString& caption,
                                     const QString& text) override {
        Asked.push_back(caption + ": " + text);
        if (Answers.empty()) {
            ADD_FAILURE() << "unscripted question " << text.toStdString();
            return TDialogAnswer::Cancel;
        }
        const TDialogAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override {
        Proposed.push_back(folder);
        return TScriptedDialogs::saveFile(parent, caption, folder, filter);
    }
    QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter) override {
        Proposed.push_back(folder);
        return TScriptedDialogs::openFile(parent, caption, folder, filter);
    }

    std::deque<TDialogAnswer> Answers;
    QStringList Asked;
    QStringList Proposed;
};
