#pragma once
// The program's stored settings are removed before and after a test, so that
// neither an earlier test nor the developer's own settings decide its result.

#include <QFile>
#include <QSettings>

struct TFreshSettings {
    TFreshSettings() { remove(); }
    ~TFreshSettings() { remove(); }
    static void remove() { QFile::remove(QSettings("quorvan", "wickam").fileName()); }
};
