#pragma once
// Finds the file of a program that is to be started as a child process.

#include <QString>

// The absolute path of the program `name`, or an empty string when there is
// none. A name with a folder part is taken as it stands (relative names against
// this process's own working folder). A bare name is looked up in the running
// program's own folder first and then in each folder of "PATH", never in the
// current or a project's folder: a user's project must not be able to plant a
// program under the name of a tool. Only executable regular files count.
QString FindProgram(const QString& name);
