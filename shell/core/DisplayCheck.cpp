/*
 * Reports whether the environment leaves Qt no platform and no display to use.
 */
#include "shell/core/DisplayCheck.h"

#include <QtGlobal>

bool NoDisplayNamed() {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
