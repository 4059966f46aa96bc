/*
 * Keeps the one global message sink; without one, messages are dropped.
 */
#include "engine/EngineHost.h"

IMessageSink* EngineMessageSink = nullptr;

void ShowEngineMessage(const std::string& caption, const std::string& text) {
    if (EngineMessageSink) EngineMessageSink->showMessage(caption, text);
}
