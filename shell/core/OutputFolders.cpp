/*
 * Defines the two output folder globals, which start out empty.
 */
#include "shell/core/OutputFolders.h"

std::string ExeDir;
std::string DcuDir;
