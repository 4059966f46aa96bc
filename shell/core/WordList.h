#pragma once
// A window's own bilingual word list, read from ":/wordlists/<Form>.txt" (the
// format of WordTable.h). The entries name the window's components by object
// name and set their texts:
//   - "%Form%" sets the window's own title;
//   - a component name sets that component's text (its "text" property, or its
//     "title" where it has no text, as group boxes and menus);
//   - an entry named `"` continues the component before it with its next text
//     (list items, radio items, dialog titles and filters, in order); the window
//     that holds such a component asks for them through component();
//   - an entry named `".Hint` sets the component before it's tool tip;
//   - an entry whose name begins with "@" is a message of the window, looked up
//     with GetText() by the rules of TKeyedTexts, like the catalogue.
// Components the list does not name keep their texts; that is how a window
// keeps a component out of translation.

#include <array>
#include <vector>

#include <QString>

#include "shell/core/WordTable.h"

class QObject;

class TWordList {
  public:
    struct TComponentTexts {
        QString name;
        std::array<QString, kLanguageCount> text;
        std::vector<std::array<QString, kLanguageCount>> continued;  // the `"` entries
        std::array<QString, kLanguageCount> hint;                    // empty: no hint
    };

    // Groups `entries`; `sourceName` names them in errors. Throws
    // std::runtime_error when a `"` or `".Hint` entry has no component before it.
    TWordList(const std::vector<TWordEntry>& entries, const QString& sourceName);

    // The word list of the window class `formName`. Throws std::runtime_error
    // when the resource is missing or damaged.
    static TWordList load(const QString& formName);

    const std::vector<TComponentTexts>& components() const { return components_; }
    // The component `name`, or nullptr when the list does not name it.
    const TComponentTexts* component(const QString& name) const;
    QString GetText(const QString& key, int language) const;

    // Sets the texts of `form` and of its children to `language`. Returns the
    // names that no object below `form` carries (a mistake in the list).
    QStringList apply(QObject* form, int language) const;

  private:
    std::vector<TComponentTexts> components_;
    TKeyedTexts messages_;
};
