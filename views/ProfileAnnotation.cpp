/*
 * Decides what a plain block shows for its statement text. Link texts keep their text. A probe
 * statement whose parentheses hold a readable branch number becomes that branch's profile figures,
 * formatted from the language texts. Any other text stays as it is. RoomForText gives the widest
 * annotation a probe can produce, for sizing, and ShownText gives the real one, for drawing. Both
 * read the number with ProbeBranch and fill the template with FormatNumbers.
 */
#include "views/ProfileAnnotation.h"

#include <charconv>

namespace {

const std::string kLinkPrefix = "** ";
const std::string kProbeCall = "__i_";

// The branch number between the first "(" and the ")" after it, blanks
// around it allowed; false when there is none.
bool ProbeBranch(const std::string& text, int& branch) {
    // Only the first "(" and the first ")" after it count: for "__i_( 12 )" the trimmed span is
    // "12" and the branch is 12.
    const std::size_t open = text.find('(');
    if (open == std::string::npos) return false;
    const std::size_t close = text.find(')', open);
    if (close == std::string::npos) return false;
    const std::size_t first = text.find_first_not_of(' ', open + 1);
    const std::size_t last = text.find_last_not_of(' ', close - 1);
    // An empty or all-blank span such as "()" or "(  )" puts first on the ")" itself, so this
    // rejects it before the span is read.
    if (first == std::string::npos || first >= close) return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(begin, end, branch);
    // The whole span must be consumed, so "(12a)" or "(1 2)" gives false and the text is shown
    // unchanged.
    return error == std::errc() && stop == end;
}

}  // namespace

std::string FormatNumbers(const std::string& format, std::initializer_list<long long> numbers) {
    std::string result;
    auto next = numbers.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A lone "%" at the very end, or a "%" followed by anything but "%" or "d", is copied as
        // an ordinary character.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
            // Example: "Branch %d, %d%%" with {3, 7} gives "Branch 3, 7%"; once the numbers are
            // used up, later "%d"s fall through and are copied literally.
            if (format[i + 1] == 'd' && next != numbers.end()) {
                result += std::to_string(*next++);
                ++i;
                continue;
            }
        }
        result += format[i];
    }
    return result;
}

TShownText RoomForText(const std::string& text, const TProfileTexts& texts) {
    int branch = 0;
    // Links come back with the Normal style here, since only the room their text needs matters.
    if (text.starts_with(kLinkPrefix) || text.find(kProbeCall) == std::string::npos ||
        !ProbeBranch(text, branch))
        return {text, TShownStyle::Normal};
    // Wrapping is greedy, so no narrower figures can need more lines than the widest ones.
    constexpr long long kWidestFigure = 9'999'999'999;
    // The real branch number is used, and ten-digit hit and millisecond figures stand in for any
    // value the profile can report later.
    return {FormatNumbers(texts.ProfileInfo, {branch, kWidestFigure, kWidestFigure}),
            TShownStyle::ProbeHit};
}

TShownText ShownText(const std::string& text, const IBranchInfo& branches,
                     const TProfileTexts& texts) {
    // Tested before the probe check, so a link text that happens to contain the probe call stays a
    // link.
    if (text.starts_with(kLinkPrefix)) return {text, TShownStyle::Link};
    int branch = 0;
    if (text.find(kProbeCall) == std::string::npos || !ProbeBranch(text, branch))
        return {text, TShownStyle::Normal};
    long long hits = 0;
    long long milliseconds = 0;
    // A branch the profile does not know gets the NoProfileInfo text, which is given only the
    // branch number.
    if (!branches.InfoAboutBranch(branch, hits, milliseconds))
        return {FormatNumbers(texts.NoProfileInfo, {branch}), TShownStyle::ProbeUnknown};
    return {FormatNumbers(texts.ProfileInfo, {branch, hits, milliseconds}),
            hits == 0 ? TShownStyle::ProbeNotHit : TShownStyle::ProbeHit};
}
