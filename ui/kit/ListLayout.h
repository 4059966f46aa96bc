#pragma once
// Keeps the column layout of a list (order, widths, hidden columns and the
// sort) in the settings: the value "Layout" in the subkey `subkey` below the
// program's key, as the header's own saved state, and "UserWidths", whether
// the user sized the columns. Made as a child of the list's window once the
// list has its model: it restores the layout at once (and sorts the list as it
// was sorted) and saves it whenever the window is closed; the window calls
// Save() in its destructor too, as a window that goes with the program is not
// closed first. A stored layout that does not fit the list is ignored. Until
// the user sizes a column, the columns follow their content (TColumnFit).

#include <QObject>
#include <QString>

class QTableView;
class QWidget;
class TColumnFit;

class TListLayout : public QObject {
    Q_OBJECT
  public:
    TListLayout(QWidget* window, QTableView* list, const QString& subkey);

    void Save() const;
    void Restore();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    QTableView* list_;
    QString subkey_;
    TColumnFit* fit_;
};
