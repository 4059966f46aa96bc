/*
 * Builds two header values for the mail. The date is set to UTC and spelled with day and month
 * names from fixed tables, so the locale cannot change it. The message id joins two random 32-bit
 * values, the current seconds and the host name. The host name is replaced by "localhost" when it
 * is empty or holds anything but letters, digits, '-' and '.'.
 */
#include "database/mail/MailHeaders.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <random>

std::string MailDate(std::time_t when) {
    static constexpr std::array<const char*, 7> kDays{"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday],
                  utc.tm_mday, kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

std::string MessageId() {
    char name[256] = {};
    // The size passed leaves the last byte of the zeroed buffer untouched, so the name stays
    // terminated even when gethostname truncates it.
    std::string host = gethostname(name, sizeof name - 1) == 0 ? name : "";
    const bool plain = std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.';
    });
    if (host.empty() || !plain) host = "localhost";
    std::random_device random;
    char id[40];
    std::snprintf(id, sizeof id, "%08x%08x.%lld", random(), random(),
                  static_cast<long long>(std::time(nullptr)));
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "<" + std::string.
    std::string messageId = "<";
    messageId.append(id).append("@").append(host).append(">");
    return messageId;
}
