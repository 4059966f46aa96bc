/*
 * Paints the profile window's figures by hand. The tree delegate lets the default painting draw
 * the node, then writes the node's time over its right edge. The detail delegate draws only the
 * cell's background and selection, then its own figure, font and pen, and for percentages a bar.
 * The row's pen comes from RowText or RowPlainText on the styled option.
 */
#include "ui/runs/ProfileDelegates.h"

#include <QApplication>
#include <QPainter>

#include "ui/kit/SelectionColours.h"

namespace {

// The cell's background and selection, without its text.
void PaintBackground(QPainter* painter, QStyleOptionViewItem option) {
    // The option is passed by value, so clearing its text affects only this drawing: the style
    // draws frame, background and selection, and the delegate then writes the figure itself.
    option.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

}  // namespace

void TProfileNodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant time = index.data(kNodeTimeRole);
    // Items without a time role draw only their text, and so does the root, which has no parent.
    if (!time.isValid() || !index.parent().isValid()) return;  // the root shows none
    painter->save();
    painter->setPen(RowText(option, Qt::blue));
    const qint64 value = time.toLongLong();
    // The time sits 1 pixel down and 3 pixels in from the right, over the default text's row, and
    // a negative time shows as n/a.
    painter->drawText(option.rect.adjusted(0, 1, -3, 0), Qt::AlignRight | Qt::AlignTop,
                      value < 0 ? QStringLiteral("n/a") : QString::number(value));
    painter->restore();
}

TDetailDelegate::TDetailDelegate(QObject* parent, TKind kind, std::function<int()> maxPercent)
    : QStyledItemDelegate(parent), kind_(kind), maxPercent_(std::move(maxPercent)) {}

void TDetailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    // initStyleOption copies the index's selection, font and colours into the copy, which
    // PaintBackground and the pens then read.
    initStyleOption(&base, index);
    PaintBackground(painter, base);
    const qint64 value = index.data(Qt::DisplayRole).toLongLong();
    painter->save();
    painter->setPen(RowPlainText(base));
    QFont font = option.font;
    const QRect cell = option.rect;
    switch (kind_) {
        case TKind::Excepts:
            if (index.data(kStandsOutRole).toBool()) {
                font.setBold(true);
                painter->setPen(RowText(base, Qt::red));
            }
            painter->setFont(font);
            painter->drawText(cell.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter,
                              QString::number(value));
            break;
        case TKind::Target:
            // The target value -1 shows as sys and 0 as "-"; any other value is the branch number.
            painter->drawText(cell.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              value == -1  ? QStringLiteral("sys")
                              : value == 0 ? QStringLiteral("-")
                                           : QString::number(value));
            break;
        case TKind::Percent: {
            const QColor color = value < 50 ? Qt::blue : Qt::red;
            font.setBold(value >= 50);
            painter->setFont(font);
            painter->setPen(RowText(base, color));
            painter->drawText(cell.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              QString::number(value) + "%");
            // The bar starts after the width of "WWW", clear of the percentage text, and ends at
            // value/max of the cell width. With max 80, a 40% row in a 200-pixel cell ends at 100
            // pixels. A bar whose end falls before its start is not drawn.
            const int left = cell.left() + QFontMetrics(font).horizontalAdvance("WWW");
            // At least 1, so an empty or all-zero list never divides by zero.
            const int max = std::max(1, maxPercent_());
            const int right = cell.left() + static_cast<int>(cell.width() * value / max);
            if (right > left)
                painter->fillRect(
                    QRect(QPoint(left, cell.top() + 1), QPoint(right, cell.bottom() - 1)), color);
            break;
        }
    }
    painter->restore();
}
