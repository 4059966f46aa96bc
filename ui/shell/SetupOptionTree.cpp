/*
 * Builds a one-column tree from OptionNodes() and redraws every row from three stored values: the
 * texts, the option states and the empty-line count. Group and RadioGroup nodes become top-level
 * headers, and each later node hangs under the most recent header. Clicks and Space, Return or
 * Enter reach ClickNode through IndexOf. ClickNode lets ClickOptionNode change States_, then
 * refreshes and emits changed(). The counter's arrows go through StepEmptyLines instead. Each
 * setter calls Refresh, so SetTexts, SetStates and SetEmptyLines may come in any order.
 */
#include "ui/shell/SetupOptionTree.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A radio mark as the style draws it, checked or not.
QIcon RadioMark(const QWidget* widget, bool checked) {
    // The mark is as large as the style's radio indicator, and the transparent fill leaves only
    // the mark visible on the row.
    const int size = widget->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, size, size);
    // The state is set after initFrom, so the mark is always drawn enabled, whatever the widget's
    // own state.
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, widget);
    return QIcon(pixmap);
}

// How far right of the empty-line node's text its arrows stand.
constexpr int kArrowsBesideText = 30;

// One half of the up-down box: as wide as a spin box's arrows, half a text
// line high, so that both stand in the node's row.
QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    // For example, a font 16 pixels high gives 8-pixel buttons, and one 12 pixels high gives 7,
    // the lower bound.
    button->setFixedSize(16, std::max(7, parent->fontMetrics().height() / 2));
    // Clicking an arrow leaves focus on the tree, so Space and Enter still reach keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TOptionTreeView::TOptionTreeView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("TVOptions");
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(16);
    Build();
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ClickNode(IndexOf(item)); });
}

void TOptionTreeView::Build() {
    QTreeWidgetItem* parentItem = nullptr;
    // Items[i] always belongs to OptionNodes()[i]; IndexOf turns a row back into a node index
    // through this match.
    for (int i = 0; i < kOptionNodeCount; ++i) {
        const TOptionNodeKind kind = OptionNodes()[i].Kind;
        const bool header = kind == TOptionNodeKind::Group || kind == TOptionNodeKind::RadioGroup;
        auto* item = header ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parentItem);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (header) {
            parentItem = item;
            item->setIcon(0, style()->standardIcon(QStyle::SP_ArrowRight));
        }
        Items[i] = item;
    }
    // The counter: its text (ending in the count) in a label, and 30 pixels
    // right of it an up-down box, the up arrow on the down arrow, as the
    // arrows of a spin box stand together.
    auto* counter = new QWidget(this);
    auto* layout = new QHBoxLayout(counter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CounterLabel = new QLabel(counter);
    CounterLabel->setObjectName("EmptyLinesText");
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    CountUp = ArrowButton(counter, Qt::UpArrow, "BtnEmptyLinesUp");
    CountDown = ArrowButton(counter, Qt::DownArrow, "BtnEmptyLinesDown");
    // Room left in the row goes above and below the box, not between its arrows.
    arrows->addStretch();
    arrows->addWidget(CountUp);
    arrows->addWidget(CountDown);
    arrows->addStretch();
    layout->addWidget(CounterLabel);
    layout->addSpacing(kArrowsBesideText);
    layout->addLayout(arrows);
    layout->addStretch();
    Items[kEmptyLinesNode]->setIcon(0, style()->standardIcon(QStyle::SP_ArrowUp));
    // The counter widget covers the row's text column. This is why Refresh writes that node's text
    // into CounterLabel, not into the item.
    setItemWidget(Items[kEmptyLinesNode], 0, counter);
    connect(CountUp, &QToolButton::clicked, this, [this] { StepEmptyLines(1); });
    connect(CountDown, &QToolButton::clicked, this, [this] { StepEmptyLines(-1); });
    // This runs after every child exists, so every group opens.
    expandAll();
}

void TOptionTreeView::SetTexts(const std::array<QString, kOptionNodeCount>& texts) {
    Texts = texts;
    Refresh();
}

void TOptionTreeView::SetStates(const TOptionStates& states) {
    States_ = states;
    Refresh();
}

void TOptionTreeView::SetEmptyLines(int count) {
    // Out-of-range counts are pinned: -3 becomes 0, and anything above kMaxEmptyLines becomes
    // kMaxEmptyLines.
    EmptyLines_ = std::clamp(count, 0, kMaxEmptyLines);
    Refresh();
}

QString TOptionTreeView::NodeText(int index) const {
    if (index == kEmptyLinesNode)
        return QString::fromStdString(WithEmptyLineCount(Texts[index].toStdString(), EmptyLines_));
    return Texts[index];
}

void TOptionTreeView::ClickNode(int index) {
    // IndexOf gives -1 for a null or unknown item, for example Enter pressed with no current row.
    if (index < 0) return;
    const TOptionStates before = States_;
    ClickOptionNode(States_, index);
    // A click that changes nothing is dropped. A radio node still refreshes and emits, even when
    // it was already chosen.
    if (States_ == before && OptionNodes()[index].Kind != TOptionNodeKind::Radio) return;
    Refresh();
    emit changed();
}

void TOptionTreeView::StepEmptyLines(int step) {
    // changed() is emitted even if the clamp left the count as it was.
    SetEmptyLines(EmptyLines_ + step);
    emit changed();
}

void TOptionTreeView::Refresh() {
    // Both marks are drawn once per refresh from the current style, then shared by every radio
    // row.
    const QIcon radioOn = RadioMark(this, true);
    const QIcon radioOff = RadioMark(this, false);
    for (int i = 0; i < kOptionNodeCount; ++i) {
        QTreeWidgetItem* item = Items[i];
        switch (OptionNodes()[i].Kind) {
            case TOptionNodeKind::Radio:
                item->setIcon(0, States_[i] ? radioOn : radioOff);
                break;
            case TOptionNodeKind::Check:
                item->setCheckState(0, States_[i] ? Qt::Checked : Qt::Unchecked);
                break;
            default:
                break;
        }
        if (i != kEmptyLinesNode) item->setText(0, NodeText(i));
    }
    CounterLabel->setText(NodeText(kEmptyLinesNode));
    // Up is enabled only below the maximum and Down only from 1 upward, so the buttons cannot step
    // out of range.
    CountUp->setEnabled(EmptyLines_ < kMaxEmptyLines);
    CountDown->setEnabled(EmptyLines_ >= 1);
}

int TOptionTreeView::IndexOf(const QTreeWidgetItem* item) const {
    const auto found = std::find(Items.begin(), Items.end(), item);
    return found == Items.end() ? -1 : static_cast<int>(found - Items.begin());
}

void TOptionTreeView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // These keys act on the current row and are not passed to QTreeWidget. Every other key keeps
    // the base navigation.
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        ClickNode(IndexOf(currentItem()));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
