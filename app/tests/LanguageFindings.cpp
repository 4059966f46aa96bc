/*
 * Finds texts that a shown window leaves in the other language by comparing what its widgets
 * display with two sets of known texts, one per language. The sets are built once from the word
 * lists, the message catalogue, the database's texts and the month names. OtherLanguageTexts
 * gathers each visible widget's own texts through ShownTexts, strips key markers with AsRead, and
 * asks TBilingualTexts whether a text is known only in the language not shown. Qt's own dialogs
 * take a separate path: only while German is shown, each of their texts is checked against Qt's
 * installed German translations.
 */
#include "app/tests/LanguageFindings.h"

#include <array>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTranslator>
#include <QWidget>

#include "database/DataTexts.h"
#include "shell/core/WordTable.h"

namespace {

// A text as it reads on the screen: without the "&" that marks a key, trimmed.
QString AsRead(QString text) {
    // A doubled ampersand shows as one literal "&", so each pair is first swapped for \x01.
    // Removing the single markers then spares it, and it is turned back afterwards. Example: "Save
    // && &Close" becomes "Save & Close".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.trimmed();
}

// The program's texts by language. A pair whose two texts are alike counts in both languages.
class TBilingualTexts {
  public:
    TBilingualTexts() {
        // Every word list in the resource folder is read, so construction is costly and happens
        // only once, through Texts().
        for (const QString& file : QDir(":/wordlists").entryList({"*.txt"}))
            addTable(":/wordlists/" + file);
        addTable(":/messages/catalogue.txt");
        // Status and severity values are paired by index, and labels by column, so each English
        // text meets its German counterpart.
        const TDataTexts english = TDataTexts::English(), german = TDataTexts::German();
        for (std::size_t i = 0; i < english.Status.size(); ++i)
            add(english.Status[i], german.Status[i]);
        for (std::size_t i = 0; i < english.Severity.size(); ++i)
            add(english.Severity[i], german.Severity[i]);
        for (const auto& [column, title] : english.Labels)
            add(title, german.label(column));
        // Month names go into Months, apart from Known, and are consulted only for dates by
        // OtherMonthIn.
        for (int month = 1; month <= 12; ++month)
            for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat})
                addMonth(QLocale(QLocale::English).monthName(month, format),
                         QLocale(QLocale::German).monthName(month, format));
    }

    bool OfOtherLanguageOnly(const QString& text, int language) const {
        // Index 0 is English and 1 is German, so 1 - language picks the other set. A text found in
        // both sets, such as a word spelt alike in both languages, is never a finding.
        return Known[1 - language].contains(text) && !Known[language].contains(text);
    }
    // The first month name in `text` that only the other language has; empty when none.
    QString OtherMonthIn(const QString& text, int language) const {
        // Splitting on runs of non-letters drops digits, dots and spaces, so only the words of a
        // date are compared.
        for (const QString& word : text.split(QRegularExpression("[^\\p{L}]+"), Qt::SkipEmptyParts))
            if (Months[1 - language].contains(word) && !Months[language].contains(word))
                return word;
        return {};
    }

  private:
    void addTable(const QString& path) {
        for (const TWordEntry& entry : LoadWordTable(path))
            add(entry.texts[0], entry.texts[1]);
    }
    void add(const std::string& english, const std::string& german) {
        add(QString::fromStdString(english), QString::fromStdString(german));
    }
    // The pieces of a list text ("a|b|c") pair up one by one.
    void add(const QString& english, const QString& german) {
        const QStringList en = english.split(u'|'), de = german.split(u'|');
        // Entries that split into different numbers of pieces cannot be paired piece by piece. The
        // whole entry is skipped: "a|b" against "x" adds nothing to either set.
        if (en.size() != de.size()) return;
        for (qsizetype i = 0; i < en.size(); ++i) {
            Known[0].insert(AsRead(en[i]));
            Known[1].insert(AsRead(de[i]));
        }
    }
    void addMonth(const QString& english, const QString& german) {
        // Dots are removed because OtherMonthIn splits them off the words it compares.
        Months[0].insert(QString(english).remove(u'.'));
        Months[1].insert(QString(german).remove(u'.'));
    }

    // Both arrays are indexed by language: 0 English, 1 German.
    std::array<QSet<QString>, 2> Known;
    std::array<QSet<QString>, 2> Months;
};

const TBilingualTexts& Texts() {
    // The function-local static builds the sets on first use and serves them to every later call.
    static const TBilingualTexts texts;
    return texts;
}

// What `widget` shows as its own texts: captions, titles, tabs, column titles, menu titles and
// the chosen item of a list that the user cannot type into.
QStringList ShownTexts(QWidget* widget) {
    QStringList texts;
    // At most one branch applies to a widget, tested in this order. A label whose text may be rich
    // text is left out because its raw text holds markup.
    if (const auto* label = qobject_cast<QLabel*>(widget)) {
        if (!Qt::mightBeRichText(label->text())) texts << label->text();
    } else if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
        texts << button->text();
    } else if (const auto* group = qobject_cast<QGroupBox*>(widget)) {
        texts << group->title();
    } else if (const auto* tabs = qobject_cast<QTabBar*>(widget)) {
        // Hidden tabs, hidden columns and invisible menus are not on the screen, so they are not
        // checked.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) texts << tabs->tabText(i);
    } else if (const auto* header = qobject_cast<QHeaderView*>(widget)) {
        if (header->model())
            for (int section = 0; section < header->count(); ++section)
                if (!header->isSectionHidden(section))
                    texts << header->model()->headerData(section, header->orientation()).toString();
    } else if (const auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An editable combo box holds what the user typed, so only a fixed list's current choice
        // counts.
        if (!combo->isEditable()) texts << combo->currentText();
    } else if (const auto* menus = qobject_cast<QMenuBar*>(widget)) {
        for (const QAction* menu : menus->actions())
            if (menu->isVisible()) texts << menu->text();
    }
    return texts;
}

// Qt's own English texts that its German translations turn into German (the buttons of message
// boxes, the labels of the file and print dialogs), looked up in the classes that write them.
bool OfQtInEnglish(const QString& text) {
    // The translator is loaded once and is never deleted. If the files are missing, a failure is
    // recorded but the empty translator is still returned, so every later lookup yields no
    // translation.
    static const QTranslator* const german = [] {
        auto* translator = new QTranslator;
        if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qt", "_",
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            ADD_FAILURE() << "Qt's German translations are not installed";
        return translator;
    }();
    static const char* const contexts[] = {
        "QPlatformTheme",   "QDialogButtonBox",     "QMessageBox",      "QFileDialog",
        "QInputDialog",     "QPrintDialog",         "QUnixPrintWidget", "QPrintPropertiesWidget",
        "QPageSetupWidget", "QAbstractPrintDialog", "QFileSystemModel", "QPrintPreviewDialog"};
    const QByteArray source = text.toUtf8();
    for (const char* context : contexts) {
        const QString translated = german->translate(context, source.constData());
        // A text counts as Qt's English only when some context translates it into something
        // different. An empty result means that context lacks the text.
        if (!translated.isEmpty() && translated != text) return true;
    }
    return false;
}

// A dialog of Qt's own (a message box, the file or print dialog), which has no word list.
bool IsQtDialog(const QWidget* window) {
    const QString name = QString::fromLatin1(window->metaObject()->className());
    // A class name beginning with Q, together with inheriting QDialog, marks a dialog of Qt's own.
    return name.startsWith(u'Q') && window->inherits("QDialog");
}

QString Where(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className()) + " " + widget->objectName();
}

}  // namespace

QStringList OtherLanguageTexts(QWidget* window, int language) {
    const TBilingualTexts& texts = Texts();
    QStringList findings;
    // Qt's dialogs are judged only by Qt's translations and only while German is shown. In English
    // they return no findings.
    if (IsQtDialog(window) && language == 1) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window)) continue;
            for (const QString& text : ShownTexts(widget))
                if (OfQtInEnglish(text)) findings << Where(widget) + ": \"" + text + "\"";
        }
        return findings;
    }
    // A window with no word list named after its object name is single-language and gives no
    // findings.
    if (!QFile::exists(":/wordlists/" + window->objectName() + ".txt")) return findings;
    if (texts.OfOtherLanguageOnly(AsRead(window->windowTitle()), language))
        findings << "title \"" + window->windowTitle() + "\"";
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // The window is prepended so that its own texts, such as a menu bar's, are checked. It passes
    // the visibility test below by the widget != window clause.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(window) && widget != window) continue;
        for (const QString& text : ShownTexts(widget))
            if (texts.OfOtherLanguageOnly(AsRead(text), language))
                findings << Where(widget) + ": \"" + text + "\"";
        // A date field is reported as a whole when any month word in its text belongs only to the
        // other language.
        if (const auto* date = qobject_cast<QDateTimeEdit*>(widget))
            if (const QString month = texts.OtherMonthIn(date->text(), language); !month.isEmpty())
                findings << Where(widget) + ": the date \"" + date->text() + "\"";
    }
    return findings;
}
