/*
 * Supplies the built-in pattern rules and moves rule lists to and from text files. UseBuiltInRules
 * copies the built-in list into both AllRules and EnabledRules, so every default rule starts
 * enabled.
 */
#include "engine/analyses/CodePatternRules.h"

#include "engine/TextLines.h"
#include "engine/analyses/CodePatterns.h"

const std::vector<std::string>& BuiltInRules() {
    // Built once on first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const std::vector<std::string> rules = {
        "Assign|AssignFile (@1,; Reset|Rewrite|Append (@1); "
        "Read|Readln|Write|Writeln|BlockRead|BlockWrite (@1); CloseFile|Close (@1)",
        "FileOpen|FileCreate (@1); FileRead|FileWrite|FileSeek (@1); FileClose (@1)",
        "StartTransAction; Commit|RollBack; RollBack|Commit",
        "FindFirst(,,@1); FindNext (@1); FindClose (@1)",
        "@1 := CreateDC|CreateCompatibleDC; DeleteDC (@1)",
        "@1 := GetDC|GetWindowDC (@2); ReleaseDC (@2, @1)",
        "BeginPaint (@1); EndPaint (@1)",
        "for @1 := 0 to Count - 1 do",
    };
    return rules;
}

void UseBuiltInRules() {
    AllRules = BuiltInRules();
    EnabledRules = BuiltInRules();
}

std::vector<std::string> ReadRulesFile(const std::string& path) {
    std::vector<std::string> rules;
    // Lines are moved out of the temporary list rather than copied, and blank lines never become
    // rules.
    for (std::string& line : ReadTextLines(path))
        if (!line.empty()) rules.push_back(std::move(line));
    return rules;
}

void WriteRulesFile(const std::string& path, const std::vector<std::string>& rules) {
    WriteTextLines(path, rules);
}
