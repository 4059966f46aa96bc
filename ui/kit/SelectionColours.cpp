#include "ui/kit/SelectionColours.h"

#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

bool selected(const QStyleOptionViewItem& option) {
    return option.state & QStyle::State_Selected;
}

// The palette's colours as the list shows them now: dimmed while the list is
// disabled, the inactive highlight while its window is not active.
QPalette::ColorGroup groupOf(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled)) return QPalette::Disabled;
    return option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
}

}  // namespace

QColor RowBackground(const QStyleOptionViewItem& option) {
    return option.palette.color(groupOf(option),
                                selected(option) ? QPalette::Highlight : QPalette::Base);
}

QColor RowText(const QStyleOptionViewItem& option, const QColor& own) {
    return selected(option) ? option.palette.color(groupOf(option), QPalette::HighlightedText)
                            : own;
}

QColor RowPlainText(const QStyleOptionViewItem& option) {
    return RowText(option, option.palette.color(groupOf(option), QPalette::Text));
}
