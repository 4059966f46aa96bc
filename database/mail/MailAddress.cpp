/*
 * Decides whether a sender field means no sender, and for any other address returns the first
 * reason it cannot be used. The checks run in order: emptiness, length, bytes, then where '@'
 * stands; nullopt means every check passed.
 */
#include "database/mail/MailAddress.h"

#include <algorithm>

bool IsNoSender(const std::string& sender) {
    return sender.empty() || sender == "<unknown>";
}

std::optional<std::string> AddressProblem(const std::string& address) {
    if (address.empty()) return "The address is empty.";
    if (address.size() > 254) return "The address is longer than 254 characters.";
    const bool badCharacter = std::any_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == ' ';
    });
    if (badCharacter) return "The address may hold no blanks, line breaks or control characters.";
    // Example: "a@b@c" has '@' at 1 and a second one after it, so it is refused.
    const auto at = address.find('@');
    if (at == std::string::npos || address.find('@', at + 1) != std::string::npos || at == 0 ||
        at + 1 == address.size())
        return "The address \"" + address + "\" needs exactly one \"@\" with a name on both sides.";
    return std::nullopt;
}
