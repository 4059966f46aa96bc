#include "platform/IniLineValue.h"

#include <QFile>

std::optional<QString> IniLineValue(const QString& iniPath, const QString& key) {
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<QString> found;
    QString section;  // "" for [General] and the lines before any section
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            if (section == "General") section.clear();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) continue;
        QString name = line.left(equals).trimmed().replace('\\', '/');
        if (!section.isEmpty()) name = section + '/' + name;
        if (name == key) found = line.mid(equals + 1).trimmed();
    }
    return found;
}

bool CutAtSemicolon(const QString& lineValue) {
    bool quoted = false;
    for (const QChar c : lineValue) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) return true;
    }
    return false;
}

QString HandWrittenText(const QString& lineValue) {
    const QString byteArray = QStringLiteral("@ByteArray(");
    if (lineValue.startsWith(byteArray) && lineValue.endsWith(')'))
        return lineValue.mid(byteArray.size(), lineValue.size() - byteArray.size() - 1);
    return lineValue;
}
