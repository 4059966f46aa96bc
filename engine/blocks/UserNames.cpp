/*
 * Sets both user-name globals at startup from the logged-on user's name.
 */
#include "engine/blocks/UserNames.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string LoggedOnUserName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (const char* value = std::getenv(variable)) return value;
    return {};
}

// substr keeps a shorter name whole, and an empty name stays empty.
std::string UserNameShort = LoggedOnUserName().substr(0, UserNameShortLength);
std::string UserNameLong = LoggedOnUserName().substr(0, UserNameLongLength);
