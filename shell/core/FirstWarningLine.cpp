/*
 * Remembers the first warning text, then forwards each line on.
 */
#include "shell/core/FirstWarningLine.h"

void TFirstWarningLine::addLine(const std::string& text, int line) {
    if (first_.empty()) first_ = text;
    next_.addLine(text, line);
}
