#include "OutputFolders.h"

std::string ExeDir;
std::string DcuDir;
