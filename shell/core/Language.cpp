/*
 * Holds the chosen language in one switch object, swaps Qt's own translator to match, and stores
 * the choice as an integer settings value. LanguageLocale reads the switch at each call.
 */
#include "shell/core/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "shell/core/WordTable.h"

namespace {
// The settings value name that load() and save() share.
const char* const kLanguageValue = "Language";

// Takes the 64-bit stored value, so a huge number is rejected before narrowing instead of wrapping
// into a valid language.
bool isKnownLanguage(std::int64_t language) {
    return language >= 0 && language < kLanguageCount;
}

// Qt's own texts (its dialogs, the standard buttons of message boxes) in the
// language shown, from the translations installed with Qt. English needs none;
// a missing file leaves Qt's texts English.
void useQtTranslations(int language) {
    // The QPointer turns null if the application deletes the translator, its parent, so a later
    // call never removes a dead one.
    static QPointer<QTranslator> translator;
    auto* application = QCoreApplication::instance();
    if (!application) return;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator.data();
    }
    // English keeps Qt's built-in texts, so only the old translator is dropped.
    if (language != kGerman) return;
    auto* loaded = new QTranslator(application);
    if (loaded->load(QLocale(QLocale::German, QLocale::Germany), "qt", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(loaded);
        translator = loaded;
    } else {
        delete loaded;
    }
}
}  // namespace

void TLanguageSwitch::setLanguage(int language) {
    // Setting the same language again sends no signal and does not reload the translator.
    if (!isKnownLanguage(language) || language == current_) return;
    current_ = language;
    // Installed before the signal, so windows that retranslate in their slots already get Qt's
    // German texts.
    useQtTranslations(language);
    emit languageChanged(language);
}

void TLanguageSwitch::load(const ISettingsStore& settings) {
    const auto stored = settings.ReadInteger(kLanguageValue);
    // A stored 0 at first start changes nothing, because 0 is already current.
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
    // A German user locale such as Austria's is kept, and any other locale becomes German as in
    // Germany. For English, the C locale also counts as English, and French becomes en_US.
    if (LanguageSwitch().current() == 1)
        return own.language() == QLocale::German ? own : QLocale(QLocale::German, QLocale::Germany);
    return own.language() == QLocale::English || own.language() == QLocale::C
               ? own
               : QLocale(QLocale::English, QLocale::UnitedStates);
}
