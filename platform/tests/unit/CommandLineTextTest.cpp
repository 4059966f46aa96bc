// The text of a handed-on command line gives back exactly the arguments it was
// composed of, whatever bytes they hold, and keeps the form that the IDE
// plug-in and older senders write when no argument holds a double quote.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/handover/CommandLineText.h"

namespace {

using TArguments = std::vector<std::string>;

TArguments splitAll(std::string text) {
    TArguments arguments;
    while (!text.empty())
        arguments.push_back(SplitCommandArgument(text));
    return arguments;
}

TEST(CommandLineText, ComposedArgumentsSplitBackExactly) {
    const TArguments cases[] = {
        {"-srv", "-f", "/w/plain.pas"},
        {"-srv", "/w/say \"hi\".pas", "-f"},
        {"/w/\"", "/w/\"\"", "/w/a\" \"b.pas"},
        {"/w/it's.pas", "/w/$(touch x).pas", "/w/`id`.pas", "/w/back\\slash.pas"},
        {"/w/new\nline.pas", "/w/tab\there.pas", "/w/ends with blank ", "/w/ starts"},
        {"/w/two  blanks.pas", "&indent=2", "/w/\"quoted\""},
    };
    for (const TArguments& arguments : cases) {
        const std::string line = ComposeCommandLine("/opt/wickam/wickam", arguments, "/w");
        TArguments expected{"/opt/wickam/wickam"};
        expected.insert(expected.end(), arguments.begin(), arguments.end());
        EXPECT_EQ(splitAll(line), expected) << line;
    }
}

TEST(CommandLineText, TheCommonFormStaysAsOlderSendersWriteIt) {
    // Blanks in double quotes, everything else as it stands.
    EXPECT_EQ(
        ComposeCommandLine("/p/wickam", {"-srv", "-f", "/w/my unit.pas", "&keycase=upper"}, "/w"),
        "/p/wickam -srv -f \"/w/my unit.pas\" &keycase=upper");
    // The IDE plug-in's request.
    EXPECT_EQ(splitAll("\"/p/my wickam\" -srv -f \"/w/my unit.pas\""),
              (TArguments{"/p/my wickam", "-srv", "-f", "/w/my unit.pas"}));
}

TEST(CommandLineText, RelativeFileArgumentsBecomeAbsoluteAgainstTheWorkingFolder) {
    EXPECT_EQ(splitAll(ComposeCommandLine("w", {"a.pas", "../b.pas", "./c d.pas", "-x", "&y"},
                                          "/home/u/work")),
              (TArguments{"w", "/home/u/work/a.pas", "/home/u/b.pas", "/home/u/work/c d.pas", "-x",
                          "&y"}));
}

TEST(CommandLineText, AQuotedArgumentWithoutItsClosingQuoteEndsTheLine) {
    std::string rest = "\"never closed";
    EXPECT_EQ(SplitCommandArgument(rest), "");
    EXPECT_EQ(rest, "\"never closed");
}

}  // namespace
