#pragma once
// The small profiling project of the runs tests (a program and two units),
// which window tests copy into a folder of their own before opening it.

#include <QDir>
#include <QFileInfo>
#include <QString>

inline constexpr const char* kProfProjectFiles[] = {"ProfProject.dpr", "Work.pas", "Workers.pas"};

// The fixture's copy of `name`, one of kProfProjectFiles.
inline QString ProfProjectFile(const char* name) {
    return QDir(QFileInfo(__FILE__).dir().filePath("../../../runs/tests/fixtures/ProfProject"))
        .filePath(name);
}
