/*
 * A 20 ms timer looks for the reload question as the active modal widget; when it finds one, it
 * records the question's label text and clicks its Yes button.
 */
#include "ui/shell/tests/support/ReloadAnswers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "ui/runs/QuestReload.h"

TReloadAnswers::TReloadAnswers() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        auto* question = qobject_cast<TFrmQuestReload*>(QApplication::activeModalWidget());
        // Any other modal dialog is left untouched, and the timer keeps polling.
        if (!question) return;
        questions_ << question->findChild<QLabel*>()->text();
        question->findChild<QPushButton*>("BtnYes")->click();
    });
    poll_.start(20);
}
