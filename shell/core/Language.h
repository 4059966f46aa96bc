#pragma once
// The process-wide language of the user interface (0 English, 1 German).
// Every open window connects to languageChanged() and retranslates itself at
// once; a window created later takes current() when it is made. The main window
// keeps the choice in the settings value "Language" through load() and save().

#include <QLocale>
#include <QObject>

#include "engine/SettingsStore.h"

class TLanguageSwitch : public QObject {
    Q_OBJECT
  public:
    int current() const { return current_; }
    // Makes `language` current and tells every window. A number outside the
    // known languages is ignored, so that no window is left half translated.
    void setLanguage(int language);

    // Takes the settings value "Language"; a missing value, one of the wrong
    // type or an unknown number keeps the current language.
    void load(const ISettingsStore& settings);
    void save(ISettingsStore& settings) const;

  signals:
    void languageChanged(int language);

  private:
    int current_ = 0;
};

// The one language switch of the process.
TLanguageSwitch& LanguageSwitch();

// The locale in which the windows write dates: the user's own when it speaks the current
// language, else that language's own (German as in Germany, English), so that a date never
// stands in the other language than the texts around it.
QLocale LanguageLocale();
