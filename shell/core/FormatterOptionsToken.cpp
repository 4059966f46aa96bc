/*
 * Turns a lower-cased options token into engine settings. ApplyFormatterOptions first resets fixed
 * state, then reads the word tables in order: key case, the indent digit (cut out of the token),
 * begin-end style, format style and finally every flag, each found by substring search.
 */
#include "shell/core/FormatterOptionsToken.h"

#include <cctype>

#include "engine/Utilities.h"

namespace {

using Options = TEngineOptions;

bool contains(const std::string& token, const char* word) {
    return token.find(word) != std::string::npos;
}

// The value of the first of `words` that occurs in the token; `current` when none does.
template <typename T, std::size_t N>
T firstNamed(const std::string& token, const std::pair<const char*, T> (&words)[N], T current) {
    // Table order decides, not token order: a token holding both "keycase=lower" and
    // "keycase=upper" gets rw_upper.
    for (const auto& [word, value] : words)
        if (contains(token, word)) return value;
    return current;
}

constexpr std::pair<const char*, TReservedWordStyle> kKeyCase[] = {
    {"keycase=nochange", rw_none},
    {"keycase=upper", rw_upper},
    {"keycase=lower", rw_lower},
    {"keycase=mixed", rw_upperfirst},
};

constexpr std::pair<const char*, TBeginEnd_Style> kBeginEnd[] = {
    {"beginend=nochange", be_no_change},
    {"beginend=add", be_add},
    {"beginend=remove", be_remove},
};

constexpr std::pair<const char*, TFormatStyle> kStyle[] = {
    {"style=pascal", fs_pascal},
    {"style=c", fs_c},
    {"style=indent", fs_np},
    {"style=hanging", fs_max},
};

constexpr std::pair<const char*, bool Options::*> kFlags[] = {
    {"commhead", &Options::Header},
    {"commfunc", &Options::FHeader},
    {"commblock", &Options::CommentBeginEnd},
    {"removeempty", &Options::EmptyStatements},
    {"renameids", &Options::RenameIds},
    {"unindent", &Options::Label_Unindent},
    {"separate", &Options::Label_in_separate_line},
    {"arrange", &Options::ArrangeDecls},
    {"indentwith", &Options::IndentWith},
    {"indentif", &Options::IndentElsIf},
    {"aligncases", &Options::RightAlignCases},
    {"ifdefin1", &Options::IFDef_in_Column1},
    {"onecond", &Options::OneConditionPerLine},
};

// "indent=" and the digit after it: sets IndentSize and takes the eight
// characters out of the token.
void applyIndent(std::string& token, Options& options) {
    static const std::string word = "indent=";
    const std::size_t at = token.find(word);
    if (at == std::string::npos) return;
    const std::size_t digitAt = at + word.size();
    // Only one digit is read: "indent=12" sets 1 and leaves "2" in the token, while "indent=" at
    // the end or before a letter throws.
    if (digitAt >= token.size() || !std::isdigit(static_cast<unsigned char>(token[digitAt])))
        throw TFormatterTokenError("\"" + token.substr(at, word.size() + 1) +
                                   "\": the indentation is not a digit");
    options.IndentSize = token[digitAt] - '0';
    // Removes "indent=" and its digit so the later searches no longer see them.
    token.erase(at, word.size() + 1);
}

}  // namespace

const std::string& FormattingServiceCopyright() {
    static const std::string text =
        "Brindlewick Version 2.99.20\r\n"
        "Formatted by the Brindlewick formatting service\r\n"
        "quorvan software";
    return text;
}

void ApplyFormatterOptions(std::string token, TEngineOptions& options, TAnomalies& anomalies) {
    // CgiMode is global and stays on after this request.
    CgiMode = true;
    options.CopyrightText = FormattingServiceCopyright();
    options.ResetFunctionCommentOrder();
    // After the reset exactly items 0, 1, 3, 4 and 5 are set, whatever earlier requests left.
    anomalies.reset();
    for (const int item : {0, 1, 3, 4, 5})
        anomalies.set(item);
    // A key case the token does not name keeps the current value, unlike the flags below.
    options.Pascal_word_style = firstNamed(token, kKeyCase, options.Pascal_word_style);
    applyIndent(token, options);
    options.BeginEnd_Style = firstNamed(token, kBeginEnd, options.BeginEnd_Style);
    options.Format_Style = firstNamed(token, kStyle, options.Format_Style);
    for (const auto& [word, flag] : kFlags)
        options.*flag = contains(token, word);
}
