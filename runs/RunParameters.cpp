/*
 * Keeps the run-parameter history in the settings values rp0 to rp9, where Confirm moves a text to
 * the front and rewrites every value. Also splits a parameter text into words the way a shell
 * does.
 */
#include "runs/RunParameters.h"

#include <algorithm>

#include "engine/Trace.h"

std::string RunParameters;

namespace {

// Index 0 gives "rp0" and 9 gives "rp9".
std::string valueName(int index) {
    return "rp" + std::to_string(index);
}

}  // namespace

void TRunParameterHistory::Load(const ISettingsStore& store) {
    Entries_.clear();
    for (int i = 0; i < MaxEntries; ++i) {
        const std::optional<std::string> entry = store.ReadString(valueName(i));
        // Loading stops at the first gap, so stored values rp0, rp1 and rp3 give two entries.
        if (!entry) break;
        Entries_.push_back(*entry);
    }
}

void TRunParameterHistory::Confirm(const std::string& text, TQSettingsStore& store) {
    NoteLastAction("TFrmRunParams.BtnOk");
    RunParameters = text;
    // An equal entry is removed before the insert, so the text appears once. For example, [a, b,
    // c] confirming b gives [b, a, c].
    const auto listed = std::find(Entries_.begin(), Entries_.end(), text);
    if (listed != Entries_.end()) Entries_.erase(listed);
    Entries_.insert(Entries_.begin(), text);
    if (Entries_.size() > static_cast<std::size_t>(MaxEntries)) Entries_.resize(MaxEntries);
    // All ten values are deleted before the rewrite, so values beyond a shorter history do not
    // stay behind.
    for (int i = 0; i < MaxEntries; ++i)
        store.DeleteValue(valueName(i));
    for (std::size_t i = 0; i < Entries_.size(); ++i)
        store.WriteString(valueName(static_cast<int>(i)), Entries_[i]);
}

void LoadRunParameters(const ISettingsStore& store) {
    // Only rp0 is read; when it is missing, RunParameters keeps whatever it held.
    if (const std::optional<std::string> current = store.ReadString(valueName(0)))
        RunParameters = *current;
}

std::vector<std::string> SplitShellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == ' ' || ch == '\t' || ch == '\n') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        // This is set before quotes are handled, so a bare '' or "" still yields an empty word.
        inWord = true;
        if (ch == '\\') {
            // A backslash that is the last character of the text adds nothing.
            if (i + 1 < text.size()) word += text[++i];
        } else if (ch == '\'') {
            // With no closing quote, find gives npos and min clamps it to the end, so the rest of
            // the text is taken and the loop ends.
            const std::size_t close = std::min(text.find('\'', i + 1), text.size());
            word.append(text, i + 1, close - i - 1);
            i = close;
        } else if (ch == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Inside double quotes a backslash is dropped only before one of the four
                // escapable characters: "\$" gives $, while "\n" keeps both the backslash and n.
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos)
                    ++i;
                word += text[i];
            }
        } else {
            word += ch;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}
