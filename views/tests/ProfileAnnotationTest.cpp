// What a plain block shows: link boxes, probe statements with and without
// profile figures, and the number formatting of the catalogue texts.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "views/ProfileAnnotation.h"

namespace {

// Knows the branches of its table.
class TableBranchInfo : public IBranchInfo {
  public:
    // Answers whether the branch is in the table and sets both figures to zero when it is not;
    // branch 7 has figures, branch 8 is known with no hits, and any other branch is unknown.
    bool InfoAboutBranch(int branch, long long& hits, long long& milliseconds) const override {
        const auto found = Figures.find(branch);
        hits = found == Figures.end() ? 0 : found->second.first;
        milliseconds = found == Figures.end() ? 0 : found->second.second;
        return found != Figures.end();
    }
    std::map<int, std::pair<long long, long long>> Figures{{7, {12, 340}}, {8, {0, 0}}};
};

struct TShownCase {
    const char* Text;
    const char* Shown;
    TShownStyle Style;
};

// A probe is __i_ with digits in parentheses, with or without a blank before them; an empty,
// non-numeric or unclosed argument leaves the text as it is. A known branch with zero hits is
// ProbeNotHit rather than ProbeUnknown.
const TShownCase kShown[] = {
    {"a := 1", "a := 1", TShownStyle::Normal},
    {"** see: Line 12", "** see: Line 12", TShownStyle::Link},
    {"__i_ (7)", "Branch 7, 12 times, 340 milliseconds", TShownStyle::ProbeHit},
    {"__i_(8)", "Branch 8, 0 times, 0 milliseconds", TShownStyle::ProbeNotHit},
    {"__i_ (9)", "No profile information for branch 9", TShownStyle::ProbeUnknown},
    {"__i_ ()", "__i_ ()", TShownStyle::Normal},
    {"__i_ (x7)", "__i_ (x7)", TShownStyle::Normal},
    {"__i_ (7", "__i_ (7", TShownStyle::Normal},
};

}  // namespace

TEST(ProfileAnnotation, ShownTextFollowsTheBranchFigures) {
    const TableBranchInfo branches;
    for (const TShownCase& c : kShown) {
        SCOPED_TRACE(c.Text);
        const TShownText shown = ShownText(c.Text, branches, {});
        EXPECT_EQ(shown.Text, c.Shown);
        EXPECT_EQ(shown.Style, c.Style);
    }
}

TEST(ProfileAnnotation, DefaultLookupKnowsNoBranch) {
    const TShownText shown = ShownText("__i_ (3)", IBranchInfo(), {});
    EXPECT_EQ(shown.Text, "No profile information for branch 3");
}

TEST(ProfileAnnotation, FormatReplacesOnlyAsManyPlaceholdersAsThereAreNumbers) {
    // Each %d takes the next number until they run out; %% becomes one percent sign, %s stays, and
    // a lone trailing % is kept.
    EXPECT_EQ(FormatNumbers("%d of %d %% %s %d", {1, 2}), "1 of 2 % %s %d");
    EXPECT_EQ(FormatNumbers("Zweig %d", {4}), "Zweig 4");
    EXPECT_EQ(FormatNumbers("50%", {}), "50%");
}
