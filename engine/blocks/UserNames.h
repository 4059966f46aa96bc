#pragma once
// The user's names that the engine writes into generated comment blocks: the
// short name in history lines, the long name for "$USER" in the file header.
// Both start as the logged-on user's name (cut to their lengths); the shell
// replaces them with the names of its settings when it loads them.

#include <cstddef>
#include <string>

constexpr std::size_t UserNameShortLength = 8;
constexpr std::size_t UserNameLongLength = 32;

// The account the program runs under (from the system, the environment only
// when the system does not know it); empty when neither knows it.
std::string LoggedOnUserName();

extern std::string UserNameShort;
extern std::string UserNameLong;
