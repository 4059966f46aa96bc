#pragma once
// The addresses of the bug mail. The sender field may be empty or hold
// "<unknown>" (nothing was found): then the mail goes without sender (an
// empty envelope sender and no user address in any header). Any other sender
// and the recipient are checked before a connection is made: no control
// characters (CR and LF included), no blanks, exactly one "@" with text on
// both sides, at most 254 characters.

#include <optional>
#include <string>

// Whether the sender field means "no sender".
bool IsNoSender(const std::string& sender);
// Why `address` cannot be used, nullopt when it can.
std::optional<std::string> AddressProblem(const std::string& address);
