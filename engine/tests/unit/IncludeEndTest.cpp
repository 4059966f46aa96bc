// How an include file ends: an unclosed comment at its end is the error it is
// in the unit, with nothing written; the white space after its last token
// comes back exactly as it was, so that a second run changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// The white space at the end of `text`, as the test reads it.
std::string TrailingWhiteSpace(const std::string& text) {
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return last == std::string::npos ? text : text.substr(last + 1);
}

// The messages of the warning lines without the "<file>, <line>: " before them.
std::vector<std::string> Messages(const TRecordingWarningList& warnings) {
    std::vector<std::string> messages;
    for (const auto& [text, line] : warnings.Lines) {
        const std::size_t colon = text.find(": ");
        messages.push_back(colon == std::string::npos ? text : text.substr(colon + 2));
    }
    return messages;
}

TEST(IncludeEnd, AnUnclosedCommentIsTheSameErrorInAnIncludeAsInTheUnit) {
    const char* const kUnclosed[] = {"{", "(*", "x := 1;\n{ note", "x := 1;\n(* note\n\n",
                                     "x := 1; { note }\n{"};
    for (const char* text : kUnclosed) {
        SCOPED_TRACE(text);
        TTempFolder inUnit;
        TScopedDictionary dictionary;
        const TFormatRun unit =
            FormatWithGrammar(inUnit, std::string("begin\n") + text + "\nend.\n");
        EXPECT_FALSE(unit.Result);
        EXPECT_EQ(unit.Output, "");

        TTempFolder inInclude;
        const std::string include = inInclude / "src/i.inc";
        WriteTextFile(include, text);
        const std::string source = "begin\n{$I i.inc}\nend.\n";
        for (int run = 0; run < 2; ++run) {
            const TFormatRun formatted = FormatWithGrammar(inInclude, source);
            EXPECT_FALSE(formatted.Result);
            EXPECT_FALSE(FileExists(inInclude / "results/i.inc"));
            EXPECT_EQ(formatted.Output, "");
            EXPECT_EQ(ReadTextFile(include), text) << "the include is left as it was";
            ASSERT_FALSE(formatted.Warnings.Lines.empty());
            EXPECT_EQ(formatted.Warnings.Lines.front().first.rfind(include, 0), 0u)
                << "the line names the include: " << formatted.Warnings.AllText();
            EXPECT_EQ(Messages(formatted.Warnings).front(), Messages(unit.Warnings).front());
        }
    }
}

// The line breaks after the last token are the include's own (its end may
// stand in the middle of a line of the including file); the blanks that end
// its lines go, as on every line the formatter writes.
TEST(IncludeEnd, TheLineBreaksAfterTheLastTokenAreKept) {
    struct TIncludeCase {
        const char* Text;
        const char* Tail;  // the white space after the last token, formatted
    };
    const TIncludeCase kIncludes[] = {
        {"x := 1;\n", "\n"},
        {"x := 1;\n\n\n", "\n\n\n"},
        {"x := 1;  \n  ", "\n"},
        {"x := 1;", ""},
        {"x := 1; // c", ""},
        {"x := 1;\t\n", "\n"},
        {"x := 1;\r\n \r\n", "\r\n\r\n"},
        {"x := 1;\n{$ifdef never}\ny := 2;\n{$endif}\n\n", "\n\n"},
        {"{ only a comment }\n\n", "\n\n"},
        {"\n\n", "\n\n"},
    };
    for (const auto& [text, tail] : kIncludes) {
        SCOPED_TRACE(text);
        TTempFolder folder;
        TScopedDictionary dictionary;
        const std::string include = folder / "src/i.inc";
        const std::string formatted = folder / "results/i.inc";
        WriteTextFile(include, text);
        const std::string source = "begin\n  {$I i.inc}\nend.\n";
        const TFormatRun first = FormatWithGrammar(folder, source);
        ASSERT_TRUE(first.Result) << first.Warnings.AllText();
        const std::string once = ReadTextFile(formatted);
        EXPECT_EQ(TrailingWhiteSpace(once), tail) << once;

        WriteTextFile(include, once);
        const TFormatRun second = FormatWithGrammar(folder, first.Output);
        ASSERT_TRUE(second.Result) << second.Warnings.AllText();
        EXPECT_EQ(ReadTextFile(formatted), once) << "a second run changed the include";
        EXPECT_EQ(second.Output, first.Output);
    }
}

}  // namespace
