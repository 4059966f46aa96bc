#pragma once
// The bug mail's settings, as a person writes them into the settings file
// (plain `SmtpHost=mail.example.org`) or as Qt writes them
// (`@ByteArray(...)`), read through the settings store: "SmtpHost" (default "localhost"),
// "SmtpPort" (1 to 65535, default 25), "BugSender" (the address proposed in the window, none by
// default) and "BugRecipient" (none by default: nothing is sent).

#include <optional>
#include <string>

#include "database/mail/BugMail.h"
#include "engine/SettingsStore.h"

struct TMailSettings {
    TMailServer Server;
    std::optional<std::string> Sender;
    std::string Recipient;
};

TMailSettings ReadMailSettings(const ISettingsStore& settings);
