#include "WindowRegistry.h"

#include <QFile>

#include "AppPaths.h"
#include "WindowScan.h"

std::optional<TWindowInfo> TWindowRegistry::findWindow(const QString& className) {
    const std::optional<TPublishedWindow> window = FindPublishedWindow(
        QFile::encodeName(AppPaths::runtimeDir()).toStdString(), className.toStdString(), true);
    if (!window) return std::nullopt;
    return TWindowInfo{className, QString::fromUtf8(window->title),
                       QFile::decodeName(window->socketPath.c_str())};
}
