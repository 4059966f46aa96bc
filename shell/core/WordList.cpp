/*
 * Turns the flat entries of a window's word table into text groups, one per component, and writes
 * them onto a live widget tree. The constructor sorts entries by name. Names beginning with "@" go
 * to the keyed message table. The `"` and `".Hint` entries attach to the component pushed last,
 * and every other name opens a new component, so entry order in the file matters. apply() walks
 * the groups in that order. For each group it finds the object by object name under the form and
 * writes the chosen language into the property that captionProperty picks, plus the tool tip when
 * a hint exists.
 */
#include "shell/core/WordList.h"

#include <stdexcept>

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace {

const QString kFormName = QStringLiteral("%Form%");
const QString kContinuation = QStringLiteral("\"");
const QString kHint = QStringLiteral("\".Hint");

bool hasProperty(const QObject* object, const char* name) {
    return object->metaObject()->indexOfProperty(name) >= 0;
}

// Texts go where the component shows them: buttons, labels and actions carry
// "text", group boxes and menus "title", the window itself "windowTitle".
const char* captionProperty(const QObject* object, bool isForm) {
    // The form itself only ever gets a window title; a form without windowTitle is reported as
    // missing rather than falling back to "text".
    if (isForm) return hasProperty(object, "windowTitle") ? "windowTitle" : nullptr;
    if (hasProperty(object, "text")) return "text";
    if (hasProperty(object, "title")) return "title";
    return nullptr;
}

}  // namespace

TWordList::TWordList(const std::vector<TWordEntry>& entries, const QString& sourceName) {
    for (const TWordEntry& entry : entries) {
        // Message names are tested first, so an "@" entry never becomes a component and never
        // receives continuations.
        if (entry.name.startsWith(u'@')) {
            messages_.insert(entry);
        } else if (entry.name == kContinuation || entry.name == kHint) {
            // A continuation needs an owner, so a list that begins with `"` or `".Hint` fails on
            // load with the source named.
            if (components_.empty()) {
                throw std::runtime_error(QStringLiteral("%1: %2 before the first component")
                                             .arg(sourceName, entry.name)
                                             .toStdString());
            }
            TComponentTexts& previous = components_.back();
            if (entry.name == kHint) {
                previous.hint = entry.texts;
            } else {
                // Each `"` appends, so the first continuation after a component is continued[0]
                // and the second is continued[1], in file order.
                previous.continued.push_back(entry.texts);
            }
        } else {
            // Duplicate names stay separate groups. component() returns the first of them, while
            // apply() writes each in turn onto the same object, so the later one wins.
            components_.push_back({entry.name, entry.texts, {}, {}});
        }
    }
}

TWordList TWordList::load(const QString& formName) {
    const QString path = QStringLiteral(":/wordlists/%1.txt").arg(formName);
    return TWordList(LoadWordTable(path), path);
}

// Linear search in file order for an exact, case-sensitive name.
const TWordList::TComponentTexts* TWordList::component(const QString& name) const {
    for (const TComponentTexts& texts : components_) {
        if (texts.name == name) return &texts;
    }
    return nullptr;
}

QString TWordList::GetText(const QString& key, int language) const {
    return messages_.GetText(key, language);
}

QStringList TWordList::apply(QObject* form, int language) const {
    QStringList missing;
    for (const TComponentTexts& texts : components_) {
        const bool isForm = texts.name == kFormName;
        // findChild searches all descendants recursively by object name and returns one match.
        QObject* target = isForm ? form : form->findChild<QObject*>(texts.name);
        const char* property = target ? captionProperty(target, isForm) : nullptr;
        if (!property) {
            missing.append(texts.name);
            continue;
        }
        target->setProperty(property, texts.text.at(language));
        // Whether a hint exists is judged by its English text alone; an empty hint leaves the
        // object's current tool tip untouched.
        if (!texts.hint[kEnglish].isEmpty() && hasProperty(target, "toolTip")) {
            target->setProperty("toolTip", texts.hint.at(language));
        }
    }
    return missing;
}
