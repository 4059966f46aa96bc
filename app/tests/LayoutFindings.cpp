/*
 * Measures each widget of a shown window against the width its text needs and reports every widget
 * whose text would be cut. The widths come from the widget's font metrics and its style's pixel
 * metrics. LayoutFindings walks the window's own child widgets and hands each to the check for its
 * type. A widget that matches several types goes to each matching check. Every check first asks
 * seen(), so hidden or scrolled-away widgets are skipped. HiddenColumns extends those findings
 * with each visible column that ends beyond its list's right edge.
 */
#include "app/tests/LayoutFindings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace {

// "Window/widget" as a finding names them.
QString where(const QWidget* window, const QWidget* widget) {
    // A widget without an object name is named by its class.
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return QString("%1 (%2) / %3").arg(window->objectName(), window->windowTitle(), name);
}

// The text as a mnemonic-free single line.
QString shownText(QString text) {
    // The lookahead keeps an ampersand that another follows. "Save && &Close" loses the second and
    // third ampersands and becomes "Save & Close".
    return text.remove(QRegularExpression("&(?!&)")).replace("&&", "&");
}

// Whether the widget is on the screen as part of the window: visible and not
// scrolled away inside a scroll area or a closed page.
bool seen(const QWidget* widget) {
    // The widget's rectangle, mapped into window coordinates, must meet the window's own
    // rectangle. A widget scrolled off the window counts as not seen.
    const QWidget* window = widget->window();
    return widget->isVisible() &&
           QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersects(window->rect());
}

void checkHeader(const QWidget* window, const QHeaderView* header, QStringList& findings) {
    // Only horizontal headers with a model are measured.
    if (!seen(header) || header->orientation() != Qt::Horizontal || !header->model()) return;
    const QFontMetrics metrics(header->font());
    // The style's header margin applies on both sides of the caption.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical)) continue;
        const int position = header->sectionViewportPosition(logical);
        // Positions are relative to the viewport. A section wholly left of 0, or starting at or
        // past the viewport's width, is skipped.
        if (position >= header->viewport()->width() || position + header->sectionSize(logical) <= 0)
            continue;  // scrolled out of sight
        const QString text =
            header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        // The sort arrow takes room only in the section it marks.
        int needed = metrics.horizontalAdvance(text) + margins;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
            needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
        // The caption stands in the middle of its whole section, so a
        // section that reaches past the list's edge may show it cut.
        const int size = header->sectionSize(logical);
        const bool centered = header->defaultAlignment() & Qt::AlignHCenter;
        // Example: a centered caption needing 80 px, in a 60 px section at position 100, spans 100
        // + (60 - 80) / 2 = 90 to 170.
        const int left = centered ? position + (size - needed) / 2 : position;
        const int right = left + needed;
        // A column in the middle of a list that scrolls sideways may reach
        // past its edge (the scroll bar shows there is more); the last
        // column, which takes the rest of the list, shows whole.
        int lastVisual = header->count() - 1;
        // Walks back from the last visual position past hidden sections to the rightmost shown
        // column. logicalIndex maps each visual position to its section.
        while (lastVisual > 0 && header->isSectionHidden(header->logicalIndex(lastVisual)))
            --lastVisual;
        // A caption running past the right edge is excused only when all four hold: the column is
        // not the rightmost shown, it reaches past the viewport, the header's parent has a scroll
        // bar, and the header is longer than the viewport.
        const bool scrollsOn = header->visualIndex(logical) < lastVisual &&
                               position + size > header->viewport()->width() &&
                               header->parentWidget()->findChild<QScrollBar*>() &&
                               header->length() > header->viewport()->width();
        // A section narrower than its caption always fails. A caption starting left of the list
        // also fails, as does one ending past its right edge, unless the list scrolls on.
        if (size < needed || left < 0 || (right > header->viewport()->width() && !scrollsOn))
            findings << QString(
                            "%1: column \"%2\" shows its caption from %3 to %4 px of a "
                            "list %5 px wide, in a section %6 px wide")
                            .arg(where(window, header), text)
                            .arg(left)
                            .arg(right)
                            .arg(header->viewport()->width())
                            .arg(size);
    }
}

void checkLabel(const QWidget* window, const QLabel* label, QStringList& findings) {
    if (!seen(label) || label->text().isEmpty()) return;
    // A label that shows rich text or wraps is measured by its own document.
    if (label->wordWrap()) {
        // A wrapping label fails when the height its current width calls for exceeds the height it
        // has.
        if (label->height() < label->heightForWidth(label->width()))
            findings << QString("%1: label \"%2\" is %3 px high, its text needs %4")
                            .arg(where(window, label), label->text())
                            .arg(label->height())
                            .arg(label->heightForWidth(label->width()));
        return;
    }
    // A label on one line is laid out in a margin-free document with its own font. The text is
    // read as HTML when it may be rich and is not forced plain; otherwise the marker-free text is
    // used.
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText)
        document.setHtml(label->text());
    else
        document.setPlainText(shownText(label->text()));
    // Multiplying by the comparison adds the indent only when it is positive.
    const int needed = static_cast<int>(document.idealWidth()) + 2 * label->margin() +
                       2 * label->frameWidth() + label->indent() * (label->indent() > 0);
    // One pixel of slack is allowed: a text needing 101 px passes in a label offering 100.
    if (label->contentsRect().width() + 2 * label->frameWidth() < needed - 1)
        findings << QString("%1: label \"%2\" is %3 px wide, its text needs %4")
                        .arg(where(window, label), label->text())
                        .arg(label->width())
                        .arg(needed);
}

// The width the button's text and icon need inside its frame.
int neededWidth(const QAbstractButton* button) {
    const QFontMetrics metrics(button->font());
    const int text = metrics.horizontalAdvance(shownText(button->text()));
    // An icon adds its width plus 4 px of spacing.
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    QStyle* style = button->style();
    // Check boxes and radio buttons add their indicator and the gap after it instead of a frame.
    if (qobject_cast<const QCheckBox*>(button))
        return text + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button) + icon;
    if (qobject_cast<const QRadioButton*>(button))
        return text + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button) + icon;
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        // An icon-only tool button needs 0 px and never fails. Text under the icon, or text alone,
        // needs only the text's width.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return 0;
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) return text;
        if (tool->toolButtonStyle() == Qt::ToolButtonTextOnly) return text;
        return text + icon;
    }
    // Other buttons add one frame width on each side.
    return text + icon + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

void checkButton(const QWidget* window, const QAbstractButton* button, QStringList& findings) {
    if (!seen(button) || button->text().isEmpty()) return;
    const int needed = neededWidth(button);
    if (button->width() < needed)
        findings << QString("%1: button \"%2\" is %3 px wide, its text needs %4")
                        .arg(where(window, button), shownText(button->text()))
                        .arg(button->width())
                        .arg(needed);
}

void checkGroupBox(const QWidget* window, const QGroupBox* box, QStringList& findings) {
    if (!seen(box) || box->title().isEmpty()) return;
    const int needed = QFontMetrics(box->font()).horizontalAdvance(shownText(box->title())) +
                       (box->isCheckable() ? 20 : 0);
    if (box->width() < needed)
        findings << QString("%1: group caption \"%2\" is %3 px wide, it needs %4")
                        .arg(where(window, box), box->title())
                        .arg(box->width())
                        .arg(needed);
}

void checkToolBar(const QWidget* window, const QToolBar* bar, QStringList& findings) {
    if (!seen(bar)) return;
    for (QAction* action : bar->actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        // Once a tool bar runs out of room, the widget of an action it cannot fit is hidden, so a
        // visible action with a hidden widget is reported.
        const QWidget* shown = bar->widgetForAction(action);
        if (shown && !shown->isVisible())
            findings << QString("%1: command \"%2\" hides behind the tool bar's overflow")
                            .arg(where(window, bar), action->text().isEmpty()
                                                         ? action->objectName()
                                                         : shownText(action->text()));
    }
}

void checkMenuBar(const QWidget* window, const QMenuBar* bar, QStringList& findings) {
    if (!seen(bar)) return;
    for (QAction* action : bar->actions())
        if (action->isVisible() && bar->actionGeometry(action).right() > bar->width())
            findings << QString("%1: menu \"%2\" hides behind the menu bar's overflow")
                            .arg(where(window, bar), shownText(action->text()));
}

// A list of text rows (not a table) with a row longer than the list must
// scroll sideways.
void checkListRows(const QWidget* window, const QListView* list, QStringList& findings) {
    // Wrapping lists lay items out in flow and are left out. Rows are read from column 0 only.
    if (!seen(list) || !list->model() || list->isWrapping()) return;
    const QFontMetrics metrics(list->font());
    const int room = list->viewport()->width();
    // At most the first 500 rows are measured, and the first row that is too long ends the check,
    // so a list gives at most one finding.
    for (int row = 0; row < std::min(list->model()->rowCount(), 500); ++row) {
        const QString text = list->model()->index(row, 0).data().toString();
        // A long row counts only when the horizontal scroll bar has no range, so the list cannot
        // scroll to the row's end.
        if (metrics.horizontalAdvance(text) > room && list->horizontalScrollBar()->maximum() == 0) {
            findings << QString(
                            "%1: row \"%2\" is longer than the list, which cannot scroll "
                            "sideways")
                            .arg(where(window, list), text.left(80));
            return;
        }
    }
}

void checkTabs(const QWidget* window, const QTabBar* tabs, QStringList& findings) {
    // Only tab bars that elide their texts are measured.
    if (!seen(tabs) || tabs->elideMode() == Qt::ElideNone) return;
    const QFontMetrics metrics(tabs->font());
    for (int i = 0; i < tabs->count(); ++i) {
        const int needed = metrics.horizontalAdvance(shownText(tabs->tabText(i)));
        if (tabs->isTabVisible(i) && tabs->tabRect(i).width() < needed)
            findings << QString("%1: tab \"%2\" is %3 px wide, its text needs %4")
                            .arg(where(window, tabs), tabs->tabText(i))
                            .arg(tabs->tabRect(i).width())
                            .arg(needed);
    }
}

}  // namespace

QStringList LayoutFindings(QWidget* window, const QRect& screen) {
    QStringList findings;
    // The whole frame must lie within the available screen area.
    if (!screen.contains(window->frameGeometry()))
        findings << QString("%1 (%2): the window at (%3,%4) %5x%6 reaches outside the screen %7x%8")
                        .arg(window->objectName(), window->windowTitle())
                        .arg(window->frameGeometry().x())
                        .arg(window->frameGeometry().y())
                        .arg(window->frameGeometry().width())
                        .arg(window->frameGeometry().height())
                        .arg(screen.width())
                        .arg(screen.height());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // findChildren also returns the widgets of child windows; those are skipped here.
        if (widget->window() != window) continue;  // a window of its own
        if (auto* header = qobject_cast<QHeaderView*>(widget))
            checkHeader(window, header, findings);
        if (auto* label = qobject_cast<QLabel*>(widget)) checkLabel(window, label, findings);
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            checkButton(window, button, findings);
        if (auto* box = qobject_cast<QGroupBox*>(widget)) checkGroupBox(window, box, findings);
        if (auto* bar = qobject_cast<QToolBar*>(widget)) checkToolBar(window, bar, findings);
        if (auto* menu = qobject_cast<QMenuBar*>(widget)) checkMenuBar(window, menu, findings);
        if (auto* list = qobject_cast<QListView*>(widget)) checkListRows(window, list, findings);
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) checkTabs(window, tabs, findings);
    }
    return findings;
}

QStringList HiddenColumns(QWidget* window, const QRect& screen) {
    // Adds, for every seen horizontal header, each shown column whose right end passes the
    // viewport. Unlike checkHeader, it excuses no column that could be scrolled to. Example: a
    // column at position 400, 200 px wide, ends at 600 and is reported in a 550 px viewport.
    QStringList findings = LayoutFindings(window, screen);
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!seen(header) || header->orientation() != Qt::Horizontal || !header->model()) continue;
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical)) continue;
            const int right =
                header->sectionViewportPosition(logical) + header->sectionSize(logical);
            if (right > header->viewport()->width())
                findings << QString("%1: column \"%2\" ends at %3 px, beyond the list's %4")
                                .arg(where(window, header),
                                     header->model()
                                         ->headerData(logical, Qt::Horizontal, Qt::DisplayRole)
                                         .toString())
                                .arg(right)
                                .arg(header->viewport()->width());
        }
    }
    return findings;
}
