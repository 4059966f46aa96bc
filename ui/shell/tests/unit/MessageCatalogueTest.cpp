/*
 * Tests the message catalogue, whose keys all begin with "@" and differ by more than case. Every
 * key has an English text other than the key and a German text that is not empty. Lookups ignore
 * case and follow the current language unless one is given. A missing key comes back as itself,
 * and texts keep their line breaks and edge blanks. TearDown restores English because the language
 * switch keeps its state.
 */
#include <gtest/gtest.h>
#include <QSet>

#include "shell/core/Language.h"
#include "shell/core/MessageCatalogue.h"

namespace {

class MessageCatalogue : public ::testing::Test {
  protected:
    void TearDown() override { LanguageSwitch().setLanguage(kEnglish); }
};

TEST_F(MessageCatalogue, HoldsEveryKeyOnceWithBothTexts) {
    const TDMStrings& catalogue = DMStrings();
    // With the profile report's first title and the one-file form of "@noprofile".
    EXPECT_EQ(catalogue.keys().size(), 61);
    QSet<QString> folded;
    for (const QString& key : catalogue.keys()) {
        EXPECT_TRUE(key.startsWith(u'@')) << key.toStdString();
        // Keys are compared lowercased because lookups ignore case, so two keys differing only in
        // case could not both be reached.
        EXPECT_FALSE(folded.contains(key.toLower())) << "twice: " << key.toStdString();
        folded.insert(key.toLower());
        // An English text equal to its key could not be told apart from a missing key.
        EXPECT_NE(catalogue.GetText(key, kEnglish), key) << key.toStdString();
        EXPECT_FALSE(catalogue.GetText(key, kGerman).isEmpty()) << key.toStdString();
    }
}

TEST_F(MessageCatalogue, AnswersInTheCurrentLanguage) {
    EXPECT_EQ(DMStrings().GetText("@error"), "Error");
    LanguageSwitch().setLanguage(kGerman);
    EXPECT_EQ(DMStrings().GetText("@error"), "Fehler");
    // QString from a char literal reads it as UTF-8, so the Ü arrives as one character.
    EXPECT_EQ(DMStrings().GetText("@about"), QString("Über"));
}

TEST_F(MessageCatalogue, KeysInCapitalsFindTheSameText) {
    EXPECT_EQ(DMStrings().GetText("@ERROR"), DMStrings().GetText("@error"));
    EXPECT_EQ(DMStrings().GetText("@form"), "Coverage:");
}

TEST_F(MessageCatalogue, MissingKeyShowsAsItself) {
    EXPECT_EQ(DMStrings().GetText("@nosuchkey"), "@nosuchkey");
}

TEST_F(MessageCatalogue, KeepsLineBreaksAndBlanksOfTheTexts) {
    EXPECT_EQ(DMStrings().GetText("@asksave", kEnglish),
              "This file has been modified.\nDo you want to save your changes?");
    EXPECT_EQ(DMStrings().GetText("@filemissing", kGerman),
              QString("Datei \"%s\" kann nicht gefunden werden.\r\nAbbruch."));
    EXPECT_EQ(DMStrings().GetText("@was", kEnglish), " was");
    EXPECT_EQ(DMStrings().GetText("@success", kEnglish), "Successfully compiled ");
}

}  // namespace
