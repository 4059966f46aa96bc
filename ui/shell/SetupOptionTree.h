#pragma once
// The options dialog's tree of layout options (`TVOptions`): shows the states
// that OptionTree.h decides. Radio nodes are drawn with radio marks, option
// nodes with check boxes, group headers with a right-pointing arrow and the
// empty-line node with an up-pointing arrow and, 30 pixels right of its text,
// an up and a down button for its count (0 to 6). A click, Space or Enter on a
// node acts as ClickOptionNode says; every change emits changed().

#include <array>
#include <string>

#include <QTreeWidget>

#include "shell/core/OptionTree.h"

class QLabel;
class QToolButton;

class TOptionTreeView : public QTreeWidget {
    Q_OBJECT
  public:
    explicit TOptionTreeView(QWidget* parent);

    // Node texts by index, in the current language; node 17's last character
    // is replaced by the count.
    void SetTexts(const std::array<QString, kOptionNodeCount>& texts);
    void SetStates(const TOptionStates& states);
    const TOptionStates& States() const { return States_; }
    void SetEmptyLines(int count);
    int EmptyLines() const { return EmptyLines_; }

    QTreeWidgetItem* Node(int index) const { return Items[index]; }
    QString NodeText(int index) const;
    // Acts on node `index` as a click does.
    void ClickNode(int index);
    QToolButton* CountUp;
    QToolButton* CountDown;

  signals:
    void changed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Build();
    void Refresh();
    void StepEmptyLines(int step);
    int IndexOf(const QTreeWidgetItem* item) const;

    std::array<QTreeWidgetItem*, kOptionNodeCount> Items{};
    std::array<QString, kOptionNodeCount> Texts;
    TOptionStates States_{};
    int EmptyLines_ = 1;
    QLabel* CounterLabel = nullptr;
};
