/*
 * Keeps one file-level pointer to the newest TRequestMessages, and the static Add() and Fail()
 * reach the collection through it.
 */
#include "shell/core/RequestMessages.h"

namespace {
TRequestMessages* current = nullptr;
}

TRequestMessages::TRequestMessages() {
    current = this;
}

TRequestMessages::~TRequestMessages() {
    // If a newer collection has taken over, it stays current.
    if (current == this) current = nullptr;
}

void TRequestMessages::Add(const QString& text) {
    if (current) current->texts_ << text;
}

void TRequestMessages::Fail(TStartOutcome outcome) {
    if (current && current->outcome_ == TStartOutcome::Done) current->outcome_ = outcome;
}

QString TRequestMessages::Answer(const QString& result) const {
    if (texts_.isEmpty()) return result;
    QStringList lines = texts_;
    // With the result "7" and one text "x", the answer is "7\nx".
    if (!result.isEmpty()) lines.prepend(result);
    return lines.join('\n');
}
