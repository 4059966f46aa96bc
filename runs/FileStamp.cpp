/*
 * Reads a regular file's modification time and size through QFileInfo; folders, missing files and
 * invalid times give the default, invalid stamp.
 */
#include "runs/FileStamp.h"

#include <QFileInfo>

TFileStamp ReadFileStamp(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists() || !info.isFile()) return {};
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) return {};
    return {true, modified.toMSecsSinceEpoch(), info.size()};
}
