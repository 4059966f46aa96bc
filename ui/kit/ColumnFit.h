#pragma once
// Sizes the columns of a list to what they show: each column as wide as its
// caption and its widest cell, the last column taking the rest of the list.
// Where the columns together are wider than the list, the widest are narrowed
// (never below their caption) and their texts elided in the middle, so a path
// keeps its folder's start and its file name; a cell whose text is cut shows
// it whole as its tool tip. Rows stay one line high.
//
// Made as a child of the list; it sizes the columns when the list is shown,
// resized, and whenever its rows change, until the user resizes a column or a
// stored layout is taken over (KeepUserLayout): from then on the user's widths
// stand.

#include <QObject>

class QAbstractItemView;
class QHeaderView;

class TColumnFit : public QObject {
    Q_OBJECT
  public:
    explicit TColumnFit(QAbstractItemView* list);
    // The fit of `list`, made when it has none yet.
    static TColumnFit* Of(QAbstractItemView* list);

    // Sizes the columns now (unless the user's layout stands).
    void Fit();
    // The widths the user set (or a stored layout) stand from now on.
    void KeepUserLayout() { userLayout_ = true; }
    bool UserLayout() const { return userLayout_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QHeaderView* header() const;
    void fitLater();
    bool showFullText(QEvent* event) const;

    QAbstractItemView* list_;
    bool userLayout_ = false;
    bool fitting_ = false;
    bool pending_ = false;
};
