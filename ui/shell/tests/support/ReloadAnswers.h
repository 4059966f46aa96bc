#pragma once
// Answers the source viewer's reload question "Yes" whenever it is shown, and
// keeps the texts it asked: the question comes as soon as a command rewrote a
// file the viewer holds, and a test that takes such a path answers it as the
// user would.

#include <QStringList>
#include <QTimer>

class TReloadAnswers {
  public:
    TReloadAnswers();
    // The questions asked so far, in order.
    const QStringList& Questions() const { return questions_; }

  private:
    QTimer poll_;
    QStringList questions_;
};
