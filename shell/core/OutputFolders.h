#pragma once
// The current project's output folders: ExeDir for the built program, DcuDir
// for the compiled units. Opening a project sets them from its options file;
// the options dialog edits them. Each ends in "/" unless it is empty (empty:
// the compile and run commands fall back to their own rules). Not stored in
// the settings.

#include <string>

extern std::string ExeDir;
extern std::string DcuDir;
