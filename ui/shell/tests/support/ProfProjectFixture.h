#pragma once
// The small profiling project of the runs tests (a program and two units),
// which window tests copy into a folder of their own before opening it.

#include <QDir>
#include <QString>

inline constexpr const char* kProfProjectFiles[] = {"ProfProject.dpr", "Work.pas", "Workers.pas"};

// The fixture's copy of `name`, one of kProfProjectFiles.
inline QString ProfProjectFile(const char* name) {
    return QDir(WK_SOURCE_ROOT).filePath("runs/tests/fixtures/ProfProject/" + QString(name));
}
