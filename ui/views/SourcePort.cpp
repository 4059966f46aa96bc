/*
 * Keeps the one attached port; SourcePort returns null until one is set.
 */
#include "ui/views/SourcePort.h"

namespace {
ISourcePort* currentPort = nullptr;
}  // namespace

void SetSourcePort(ISourcePort* port) {
    currentPort = port;
}

ISourcePort* SourcePort() {
    return currentPort;
}
