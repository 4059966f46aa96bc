/*
 * Tests the language switch, which signals its listeners only on a real change, ignores unknown
 * language numbers, and saves and loads the choice through a settings store. LanguageSwitch()
 * keeps its state between tests, so TearDown sets English back.
 */
#include <gtest/gtest.h>

#include "shell/core/Language.h"
#include "shell/core/WordTable.h"

namespace {

class LanguageSetting : public ::testing::Test {
  protected:
    void TearDown() override { LanguageSwitch().setLanguage(kEnglish); }
    // A fixture member is made anew for each test, so stored values never reach the next test.
    TMemorySettingsStore settings;
};

TEST_F(LanguageSetting, SwitchTellsEveryListenerOnce) {
    int calls = 0;
    int told = -1;
    const auto connection =
        QObject::connect(&LanguageSwitch(), &TLanguageSwitch::languageChanged, [&](int language) {
            ++calls;
            told = language;
        });
    LanguageSwitch().setLanguage(kGerman);
    // Setting the language that is already current sends no signal, so calls stays at 1.
    LanguageSwitch().setLanguage(kGerman);
    QObject::disconnect(connection);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(told, kGerman);
    EXPECT_EQ(LanguageSwitch().current(), kGerman);
}

TEST_F(LanguageSetting, UnknownLanguageIsIgnored) {
    LanguageSwitch().setLanguage(kGerman);
    // 2 and -1 are no known language, so German stays current.
    LanguageSwitch().setLanguage(2);
    LanguageSwitch().setLanguage(-1);
    EXPECT_EQ(LanguageSwitch().current(), kGerman);
}

TEST_F(LanguageSetting, ChoiceSurvivesSaveAndLoad) {
    LanguageSwitch().setLanguage(kGerman);
    LanguageSwitch().save(settings);
    EXPECT_EQ(settings.ReadInteger("Language"), kGerman);
    LanguageSwitch().setLanguage(kEnglish);
    LanguageSwitch().load(settings);
    EXPECT_EQ(LanguageSwitch().current(), kGerman);
}

TEST_F(LanguageSetting, BadStoredValuesKeepTheLanguage) {
    // A value stored as a string is not taken as a language, nor is the integer 7; both leave
    // English in place.
    settings.WriteString("Language", "1");
    LanguageSwitch().load(settings);
    EXPECT_EQ(LanguageSwitch().current(), kEnglish);
    settings.WriteInteger("Language", 7);
    LanguageSwitch().load(settings);
    EXPECT_EQ(LanguageSwitch().current(), kEnglish);
}

}  // namespace
