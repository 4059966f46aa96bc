#pragma once
// The body of real Object Pascal on which the scanner is tested and measured:
// the Free Pascal sources (Debian package fpc-source, or a folder named by the
// environment variable WK_FPC_SOURCE).

#include <string>
#include <vector>

// WK_FPC_SOURCE when set, else the last version folder (in name order) below
// /usr/share/fpcsrc; empty when neither exists.
std::string FpcSourceRoot();

// Every ".pas", ".pp", ".inc" and ".dpr" file below `folder` (any letter
// case), sorted by name.
std::vector<std::string> ListPascalSources(const std::string& folder);
