#pragma once
// The line form of the small text files the engine keeps for the user
// ("Symbols.txt", rule files): lines end in CR LF when written and in CR LF or
// LF when read; the file is always written whole.

#include <string>
#include <vector>

// The lines of `path`, without their line ends; a text after the last line end
// is a line too. Throws std::runtime_error when the file cannot be read.
std::vector<std::string> ReadTextLines(const std::string& path);

// Makes `lines`, each ended by CR LF, the content of `path`, whole or not at
// all; throws std::runtime_error naming the file on failure.
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
