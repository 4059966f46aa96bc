/*
 * Tests TWordList built from ParseWordTable entries. A line starting with a double quote continues
 * the component above it, and ".Hint" gives that component its hint. Names starting with @ are
 * messages, not components, looked up without regard to case. apply() returns the names it could
 * not place on a QObject.
 */
#include <stdexcept>

#include <gtest/gtest.h>
#include <QObject>

#include "shell/core/WordList.h"

namespace {

std::vector<TWordEntry> parse(const char* content) {
    return ParseWordTable(content, "TFrmTest.txt");
}

TEST(WordList, GroupsContinuedTextsAndHintsWithTheirComponent) {
    const TWordList words(parse("%Form%\tOptions\tOptionen\n"
                                "RGStyle\tStyle\tStil\n"
                                "\"\tPascal\tPascal\n"
                                "\"\tIndented\tEingerückt\n"
                                "\".Hint\tLayout of blocks\tAnordnung der Blöcke\n"
                                "@ask\tSure?\tSicher?\n"),
                          "TFrmTest.txt");
    ASSERT_EQ(words.components().size(), 2u);
    const auto* style = words.component("RGStyle");
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(style->continued.size(), 2u);
    EXPECT_EQ(style->continued[1][kGerman], QString("Eingerückt"));
    EXPECT_EQ(style->hint[kEnglish], "Layout of blocks");
    // @ask becomes a message, not a component, yet GetText still finds it under any letter case.
    EXPECT_EQ(words.component("@ask"), nullptr);
    EXPECT_EQ(words.GetText("@ASK", kGerman), "Sicher?");
    // An unknown message key comes back as the key itself.
    EXPECT_EQ(words.GetText("@other", kGerman), "@other");
}

TEST(WordList, ContinuationBeforeAnyComponentIsAnError) {
    EXPECT_THROW(TWordList(parse("\"\tx\ty\n"), "TFrmTest.txt"), std::runtime_error);
    // A hint line after a message also throws, because a message is not a component it can attach
    // to.
    EXPECT_THROW(TWordList(parse("@msg\tx\ty\n\".Hint\tx\ty\n"), "TFrmTest.txt"),
                 std::runtime_error);
}

TEST(WordList, ApplyNamesWhatTheObjectCannotShow) {
    const TWordList words(parse("%Form%\tOptions\tOptionen\n"
                                "Unknown1\tx\ty\n"),
                          "TFrmTest.txt");
    QObject form;
    // A bare QObject shows neither entry, so both names come back in file order.
    EXPECT_EQ(words.apply(&form, kGerman), QStringList({"%Form%", "Unknown1"}));
}

}  // namespace
