#pragma once
// `TFrmQuestReload`: the question whether to load a file again that changed
// outside the program, with the buttons Yes, No, Always and Never. When the
// tab holds edits not saved, the question says that they would be lost.

#include <QDialog>

#include "runs/ReloadPolicy.h"

class QLabel;

class TFrmQuestReload : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmQuestReload(QWidget* owner);

    // Shows the question for `fileName` modally; the pressed button's answer
    // (No when the dialog is closed otherwise).
    TReloadAnswer AskReload(const QString& fileName, bool editsWouldBeLost);

    QLabel* MFileChange;

  private:
    class TFormTexts* texts_;
    TReloadAnswer answer_ = TReloadAnswer::No;
};
