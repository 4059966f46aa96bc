#pragma once
// The texts of the message boxes that the server instance does not show: while
// a request of another process is carried out they are collected here, so that
// the request's answer carries them to the one who sent it (nobody would see a
// box, and a box would hold the request and every one behind it).
//
// One collection is current at a time: requests are carried out one after
// another, never one inside another. Outside a request nothing is collected.

#include <QString>
#include <QStringList>

#include "platform/handover/StartOutcome.h"

class TRequestMessages {
  public:
    // Becomes the current collection.
    TRequestMessages();
    // None is current any more.
    ~TRequestMessages();
    TRequestMessages(const TRequestMessages&) = delete;
    TRequestMessages& operator=(const TRequestMessages&) = delete;

    // Adds `text` to the current collection, if there is one.
    static void Add(const QString& text);
    // Records that the current request did not do what was asked, and why in
    // kind; the first failure recorded is the request's outcome.
    static void Fail(TStartOutcome outcome);

    const QStringList& Texts() const { return texts_; }
    // The answer of the request: its `result` and then every collected text,
    // each on a line of its own (the result first, so that a caller that reads
    // a result text, such as a window number, finds it on the first line).
    QString Answer(const QString& result) const;
    // Done unless Fail() was called.
    TStartOutcome Outcome() const { return outcome_; }

  private:
    QStringList texts_;
    TStartOutcome outcome_ = TStartOutcome::Done;
};
