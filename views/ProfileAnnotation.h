#pragma once
// What a plain block shows in place of its statement text: link boxes ("** "
// texts) and probe statements of instrumented code ("__i_" with a branch
// number in parentheses), whose text becomes the branch's profile figures.

#include <initializer_list>
#include <string>

#include "views/BranchInfo.h"

// Texts of the profile annotation ("@profileinfo", "@noprofileinfo"), each
// "%d" replaced by the next number in turn. English by default; the window
// hands over the texts of the current language.
struct TProfileTexts {
    std::string ProfileInfo = "Branch %d, %d times, %d milliseconds";
    std::string NoProfileInfo = "No profile information for branch %d";
};

enum class TShownStyle {
    Normal,
    Link,         // bold, underlined, blue
    ProbeHit,     // bold, green
    ProbeNotHit,  // bold, red: the branch has an entry with no hits
    ProbeUnknown  // bold, green: no profile information for the branch
};

struct TShownText {
    std::string Text;
    TShownStyle Style = TShownStyle::Normal;
};

// The text and style of a plain block whose statement text is `text`. A
// probe statement without a number between its parentheses is shown as it stands.
TShownText ShownText(const std::string& text, const IBranchInfo& branches,
                     const TProfileTexts& texts);

// What a plain block must make room for: `text` itself, or for a probe statement the longest
// annotation its figures can give (in bold), so that the figures shown later are never cut.
TShownText RoomForText(const std::string& text, const TProfileTexts& texts = {});

// `format` with each "%d" replaced by the next of `numbers` ("%%" gives "%");
// a "%d" beyond the numbers stays as it is.
std::string FormatNumbers(const std::string& format, std::initializer_list<long long> numbers);
