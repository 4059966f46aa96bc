/*
 * Tests the run-parameter history, kept in the "RunParms" group of an ini file in a temporary
 * folder as keys rp0 to rp9, and the splitting of a parameter text into shell words. The fixture's
 * confirmAll loads the history from a fresh store before each Confirm, so every confirmation
 * starts from what the previous one wrote. stored() reads the keys back in index order. The tests
 * check newest-first order, the ten-entry limit, empty and case-differing texts, a gap in the
 * keys, and the global RunParameters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/QSettingsStore.h"
#include "runs/RunParameters.h"
#include "runs/tests/support/RunsTestSupport.h"

namespace {

using Words = std::vector<std::string>;

class RunParametersTest : public ::testing::Test {
  protected:
    QString ini() const { return QString::fromStdString(folder_.File("wickam.ini")); }
    // Each call returns a new store over the same ini file and group.
    TQSettingsStore store() const { return TQSettingsStore(ini(), "RunParms"); }

    // Reads rp0 through rp9 and skips absent keys. A gap therefore shows up only as a shorter
    // list, and a leftover key after a gap would appear as an extra value.
    std::vector<std::string> stored() const {
        std::vector<std::string> values;
        const TQSettingsStore key = store();
        for (int i = 0; i < 10; ++i)
            if (auto value = key.ReadString(std::string("rp").append(std::to_string(i))))
                values.push_back(*value);
        return values;
    }

    TRunParameterHistory confirmAll(const std::vector<std::string>& texts) {
        TRunParameterHistory history;
        for (const std::string& text : texts) {
            TQSettingsStore key = store();
            history.Load(key);
            history.Confirm(text, key);
        }
        return history;
    }

  private:
    TTempFolder folder_;
};

// Confirming the text already at the head leaves the stored list untouched, and RunParameters
// holds that text afterwards.
TEST_F(RunParametersTest, FirstEntryConfirmedAgainChangesNothing) {
    confirmAll({"a", "b"});
    EXPECT_EQ(stored(), (std::vector<std::string>{"b", "a"}));
    confirmAll({"b"});
    EXPECT_EQ(stored(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(RunParameters, "b");
}

// Eleven texts meet ten slots, and "0", the first one confirmed, is the one dropped.
TEST_F(RunParametersTest, EleventhTextDropsTheOldest) {
    confirmAll({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
}

// An empty text is a real entry that is stored and loaded like any other. LoadRunParameters sets
// the global to the head entry, here replacing "stale" with "".
TEST_F(RunParametersTest, EmptyTextIsStoredAndLoaded) {
    confirmAll({"x", ""});
    TRunParameterHistory history;
    history.Load(store());
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"", "x"}));
    RunParameters = "stale";
    LoadRunParameters(store());
    EXPECT_EQ(RunParameters, "");
}

// With rp4 missing, Load keeps v0 to v3 and ignores rp5. The next Confirm stores five entries and
// must also clear rp5, or stored() would return "v5" as a sixth value.
TEST_F(RunParametersTest, ReadingStopsAtTheFirstGap) {
    {
        TQSettingsStore key = store();
        for (const char* digit : {"0", "1", "2", "3", "5"})
            key.WriteString(std::string("rp").append(digit), std::string("v").append(digit));
    }
    TRunParameterHistory history;
    history.Load(store());
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"v0", "v1", "v2", "v3"}));
    TQSettingsStore key = store();
    history.Confirm("new", key);
    EXPECT_EQ(stored(), (std::vector<std::string>{"new", "v0", "v1", "v2", "v3"}))
        << "the value after the gap is not left behind";
}

// Comparison is case-sensitive, so "-verbose" is added ahead of "-Verbose" instead of replacing
// it.
TEST_F(RunParametersTest, EntriesDifferingInCaseAreTwo) {
    confirmAll({"-Verbose", "-verbose"});
    EXPECT_EQ(stored(), (std::vector<std::string>{"-verbose", "-Verbose"}));
}

// Single quotes keep everything literally. Inside double quotes a backslash escapes the quote, but
// "\n" stays two characters. Quoted pieces join with adjacent text, '' yields an empty word, and
// $, *, ~ and backticks pass through unexpanded. An unclosed quote runs to the end of the text.
TEST(SplitShellWords, AsAPosixShellWithoutExpansion) {
    struct Case {
        const char* text;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"  a   b\tc ", {"a", "b", "c"}},
        {"\"with blank\" x", {"with blank", "x"}},
        {"'single $HOME' \"dq \\\"in\\\" \\n\"", {"single $HOME", "dq \"in\" \\n"}},
        {"a\\ b c\\\\d", {"a b", "c\\d"}},
        {"pre\"mid dle\"post ''", {"premid dlepost", ""}},
        {"$HOME *.pas ~ `x`", {"$HOME", "*.pas", "~", "`x`"}},
        {"\"open quote runs on", {"open quote runs on"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitShellWords(c.text), c.words) << c.text;
    const std::string longText(500, 'x');
    EXPECT_EQ(SplitShellWords(longText), (Words{longText})) << "no length cut";
}

}  // namespace
