/*
 * Binds a window's word list to the language switch, reapplying it and signalling the window on
 * every change.
 */
#include "shell/core/FormTexts.h"

#include "shell/core/Language.h"

TFormTexts::TFormTexts(QObject* form, const QString& formName)
    : QObject(form), form_(form), words_(TWordList::load(formName)) {
    connect(&LanguageSwitch(), &TLanguageSwitch::languageChanged, this, &TFormTexts::translate);
    // Applied once here so the window starts in the current language, not only after the first
    // switch.
    translate(LanguageSwitch().current());
}

QString TFormTexts::GetText(const QString& key) const {
    return words_.GetText(key, LanguageSwitch().current());
}

QStringList TFormTexts::componentTexts(const QString& name) const {
    QStringList texts;
    const TWordList::TComponentTexts* component = words_.component(name);
    if (!component) return texts;
    const int language = LanguageSwitch().current();
    texts.append(component->text.at(language));
    for (const auto& continued : component->continued)
        texts.append(continued.at(language));
    return texts;
}

void TFormTexts::translate(int language) {
    words_.apply(form_, language);
    emit retranslated(language);
}
