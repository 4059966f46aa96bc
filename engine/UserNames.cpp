#include "UserNames.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The account the program runs under; the environment only when the system
// does not know it.
std::string LoggedOnUser() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* value = std::getenv(variable)) return value;
    return {};
}

}  // namespace

std::string UserNameShort = LoggedOnUser().substr(0, UserNameShortLength);
std::string UserNameLong = LoggedOnUser().substr(0, UserNameLongLength);
