#pragma once
// The bug window's grid over TBugEditor: one row per bug shown (the edited
// row with its pending change), one column per field, in the order of
// Fields(). Cells are edited in place; an edit goes to the editor and puts the
// row into edit. Dates show as the date alone; a pick-list column offers its
// list through TPickListDelegate.

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

class TBugEditor;

class TBugGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    TBugGridModel(TBugEditor& editor, QObject* parent);

    static QStringList DefaultFields();
    const QStringList& Fields() const { return fields_; }
    void SetFields(const QStringList& fields);
    void SetTitles(const QHash<QString, QString>& titles);
    // The rows were read anew or the current row changed.
    void Reset();
    void RowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // The user changed a cell of field `field`.
    void edited(const QString& field);

  private:
    TBugEditor& editor_;
    QStringList fields_;
    QHash<QString, QString> titles_;
};

// Offers an editable drop-down list for the columns that have a pick list.
class TPickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    TPickListDelegate(const TBugGridModel& model, QObject* parent);
    QHash<QString, QStringList> Lists;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    const TBugGridModel& model_;
};

// Adds `value` to `list` unless it holds it already (letter case ignored).
void AddPickValue(QStringList& list, const QString& value);
