#pragma once
// The run output ("Run Output"): what the program under test writes to its
// standard output and standard error while it runs, in the order it wrote it,
// kept until the next run starts. The window shows itself when the first text
// arrives; View > Run Output shows it again. One instance, made on first use
// by FrmRunOutput() with the application's main form as its owner.

#include <QString>

#include "ui/kit/ToolWindow.h"

class QPlainTextEdit;

class TFrmRunOutput : public TFrmChildWin {
    Q_OBJECT
  public:
    explicit TFrmRunOutput(QWidget* owner);

    QPlainTextEdit* MemoOutput;

    // A new run: the last run's text goes.
    void StartRun();
    // Appends one character as the program wrote it.
    void AddChar(char ch);
    // Hands over what is still pending; called when the run has ended.
    void FinishRun();
    // The whole text of the last run.
    QString Text() const;

  private:
    // Shows the pending text; `all` also a last incomplete character.
    void Flush(bool all);

    QByteArray pending_;
};

TFrmRunOutput* FrmRunOutput();
