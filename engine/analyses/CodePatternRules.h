#pragma once
// The rule lists' defaults and their text-file form. The built-in rules are
// taken (all enabled) when the settings hold no rule list; the pattern editor
// exports and imports rules as a text file with one rule per line.

#include <string>
#include <vector>

// The eight rules the program comes with, in order.
const std::vector<std::string>& BuiltInRules();

// Makes the built-in rules AllRules and enables every one of them.
void UseBuiltInRules();

// The rules of a rule file, one per line (CR LF or LF), empty lines skipped.
// Throws std::runtime_error when the file cannot be read.
std::vector<std::string> ReadRulesFile(const std::string& path);

// Writes `rules` one per line (CR LF), whole or not at all; throws
// std::runtime_error naming the file on failure.
void WriteRulesFile(const std::string& path, const std::vector<std::string>& rules);
