/*
 * Reads the bug mail settings from the store, starting from TMailSettings' defaults and replacing
 * each one only with a usable value.
 */
#include "ui/database/MailSettings.h"

#include <QString>

namespace {

// A text value, trimmed; nullopt when missing or blank.
std::optional<std::string> Text(const ISettingsStore& settings, const char* name) {
    // A missing string reads as "", so missing and blank both give nullopt.
    const QString text = QString::fromStdString(settings.ReadString(name).value_or("")).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

// A number written as a number or as a text.
std::optional<std::int64_t> Number(const ISettingsStore& settings, const char* name) {
    // A stored integer is used as it is; otherwise the trimmed text is parsed, so " 587 " gives
    // 587.
    if (const std::optional<std::int64_t> number = settings.ReadInteger(name)) return number;
    bool ok = false;
    const qlonglong number =
        QString::fromStdString(Text(settings, name).value_or("")).toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(number) : std::nullopt;
}

}  // namespace

TMailSettings ReadMailSettings(const ISettingsStore& settings) {
    TMailSettings mail;
    mail.Server.Host = Text(settings, "SmtpHost").value_or(mail.Server.Host);
    const std::optional<std::int64_t> port = Number(settings, "SmtpPort");
    // A port outside 1 to 65535, such as 0 or 70000, keeps the default.
    if (port && *port >= 1 && *port <= 65535) mail.Server.Port = int(*port);
    mail.Sender = Text(settings, "BugSender");
    // A missing recipient leaves the text empty.
    mail.Recipient = Text(settings, "BugRecipient").value_or("");
    return mail;
}
