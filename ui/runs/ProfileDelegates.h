#pragma once
// The painting of the profile window's figures:
//   TProfileNodeDelegate  the node's time right-aligned in blue after its text
//                         ("n/a" for a unit without entries);
//   TDetailDelegate       the detail list's "Excepts" (red and bold when it
//                         stands out), "To" ("sys", "-" or the branch) and
//                         "% Time" (the percentage and a bar scaled to the
//                         largest percentage; blue below 50, red and bold from 50).

#include <functional>

#include <QStyledItemDelegate>

// The roles under which the items keep their figures.
inline constexpr int kNodeTimeRole = Qt::UserRole + 1;
inline constexpr int kStandsOutRole = Qt::UserRole + 2;

class TProfileNodeDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TDetailDelegate : public QStyledItemDelegate {
  public:
    enum class TKind { Excepts, Target, Percent };
    // `maxPercent` is asked at every paint (the list's largest percentage).
    TDetailDelegate(QObject* parent, TKind kind, std::function<int()> maxPercent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    TKind kind_;
    std::function<int()> maxPercent_;
};
