/*
 * Chooses the German database texts when the current language is German, otherwise English.
 */
#include "ui/database/DataTextsLanguage.h"

#include "shell/core/Language.h"
#include "shell/core/WordTable.h"

TDataTexts DataTextsInCurrentLanguage() {
    return LanguageSwitch().current() == kGerman ? TDataTexts::German() : TDataTexts::English();
}
