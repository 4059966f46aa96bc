#include "shell/core/Language.h"

#include "shell/core/WordTable.h"

namespace {
const char* const kLanguageValue = "Language";

bool isKnownLanguage(std::int64_t language) {
    return language >= 0 && language < kLanguageCount;
}
}  // namespace

void TLanguageSwitch::setLanguage(int language) {
    if (!isKnownLanguage(language) || language == current_) return;
    current_ = language;
    emit languageChanged(language);
}

void TLanguageSwitch::load(const ISettingsStore& settings) {
    const auto stored = settings.ReadInteger(kLanguageValue);
    if (stored && isKnownLanguage(*stored)) setLanguage(static_cast<int>(*stored));
}

void TLanguageSwitch::save(ISettingsStore& settings) const {
    settings.WriteInteger(kLanguageValue, current_);
}

TLanguageSwitch& LanguageSwitch() {
    static TLanguageSwitch instance;
    return instance;
}

QLocale LanguageLocale() {
    const QLocale own;
    if (LanguageSwitch().current() == 1)
        return own.language() == QLocale::German ? own : QLocale(QLocale::German, QLocale::Germany);
    return own.language() == QLocale::English || own.language() == QLocale::C
               ? own
               : QLocale(QLocale::English, QLocale::UnitedStates);
}
