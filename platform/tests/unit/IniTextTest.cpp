/*
 * Tests EditedIniText, which applies a list of TIniEdit changes to an INI text and returns the new
 * text. Each case checks the exact result: only the lines of edited values change, while comments,
 * spacing before the equals sign, line ends and other values stay. New values and sections are
 * placed by fixed rules. An edit with no line removes its value, and one whose fourth field is
 * true sets only a value that is missing.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/IniLineValue.h"

namespace {

struct TEditCase {
    const char* name;
    const char* text;
    std::vector<TIniEdit> edits;
    const char* expected;
};

// Builds an edit that sets its value unconditionally, leaving the remaining field at its default.
TIniEdit set(const char* key, const char* section, const char* line) {
    return {key, section, line};
}

TEST(IniText, AnEditChangesOnlyTheLinesOfItsValue) {
    // Key "G/X" names group G. The last case shows that a value already written as G\X under
    // [General] is edited where it stands instead of being added to [G]. The set-if-missing case's
    // text lacks a final line end and comes back byte for byte, so an untouched text is not
    // rewritten.
    const TEditCase cases[] = {
        {"a value keeps its name as written and the other lines stay",
         "[General]\n; mine\nA = 1\nB=x\n",
         {set("A", "General", "A=2")},
         "[General]\n; mine\nA =2\nB=x\n"},
        {"a new value goes after the last of its section",
         "[General]\nA=1\n\n[G]\nX=1\n",
         {set("B", "General", "B=2")},
         "[General]\nA=1\nB=2\n\n[G]\nX=1\n"},
        {"a missing section is added at the end",
         "[General]\nA=1",
         {set("G/X", "G", "X=1")},
         "[General]\nA=1\n\n[G]\nX=1\n"},
        {"the key's own section goes first",
         "[G]\nX=1\n",
         {set("A", "General", "A=1")},
         "[General]\nA=1\n\n[G]\nX=1\n"},
        {"an empty file", "", {set("A", "General", "A=1")}, "[General]\nA=1\n"},
        {"a removed value leaves its section",
         "[General]\nA=1\nB=2\n",
         {{"A", "General", {}}},
         "[General]\nB=2\n"},
        {"a value set already stays when only a missing one is set",
         "[General]\nA=false",
         {{"A", "General", "A=1", true}},
         "[General]\nA=false"},
        {"a missing one is set",
         "[General]\nA=false\n",
         {{"B", "General", "B=1", true}},
         "[General]\nA=false\nB=1\n"},
        {"line ends stay as the file has them",
         "[General]\r\nA=1\r\n",
         {set("B", "General", "B=2")},
         "[General]\r\nA=1\r\nB=2\r\n"},
        {"a group written into the key's own section",
         "[General]\nG\\X=1\n",
         {set("G/X", "G", "X=2")},
         "[General]\nG\\X=2\n"},
    };
    // Compared as std::string so that a failure shows both texts.
    for (const TEditCase& c : cases)
        EXPECT_EQ(EditedIniText(c.text, c.edits).toStdString(), std::string(c.expected)) << c.name;
}

}  // namespace
