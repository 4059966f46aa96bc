/*
 * Builds TMailSettings from QSettings: the SMTP host and port, the bug-report sender and the
 * recipient. Each value goes through Text, which accepts byte-array, string or integer values and
 * treats a blank value as missing, so absent entries keep TMailSettings' defaults.
 */
#include "MailSettings.h"

#include <QSettings>

namespace {

// A text value in either form; nullopt when missing or blank.
std::optional<std::string> Text(const QSettings& settings, const char* name) {
    const QVariant value = settings.value(name);
    QString text;
    // Byte arrays are read as UTF-8. Any other type, such as a list, leaves the text empty and so
    // yields nullopt.
    if (value.typeId() == QMetaType::QByteArray)
        text = QString::fromUtf8(value.toByteArray());
    else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Int ||
             value.typeId() == QMetaType::LongLong)
        text = value.toString();
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

}  // namespace

TMailSettings ReadMailSettings(const QSettings& settings) {
    TMailSettings mail;
    mail.Server.Host = Text(settings, "SmtpHost").value_or(mail.Server.Host);
    bool ok = false;
    const int port = QString::fromStdString(Text(settings, "SmtpPort").value_or("")).toInt(&ok);
    // A port that is not a number or lies outside 1..65535 keeps the default; for example "70000"
    // or "smtp" leave Port unchanged.
    if (ok && port >= 1 && port <= 65535) mail.Server.Port = port;
    mail.Sender = Text(settings, "BugSender");
    // A missing recipient becomes an empty string, while Sender stays an optional that can be
    // nullopt.
    mail.Recipient = Text(settings, "BugRecipient").value_or("");
    return mail;
}
