#pragma once
// Scripted dialogs that also remember the file each file box proposed.

#include "ui/kit/tests/support/ScriptedDialogs.h"

class TChartDialogs : public TScriptedDialogs {
  public:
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
    // The caption and text of the last box shown.
    QString LastShown() const {
        return shown().empty() ? QString() : shown().back().caption + ": " + shown().back().text;
    }

    QStringList Proposed;
};
