#pragma once
// The headers every mail needs beside its addresses: the date it was written
// (the mail standard requires it) and a message id no other message has.

#include <ctime>
#include <string>

// `when` as a mail date in UTC, "Tue, 15 Dec 2026 09:30:00 +0000", spelled
// the same whatever the locale.
std::string MailDate(std::time_t when);

// "<random.seconds@host>", the host being this machine's name ("localhost"
// when it has none a mail header can carry).
std::string MessageId();
