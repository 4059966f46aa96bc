/*
 * Lists the scope-check result lines and opens the source a finding names. showLines keeps a copy
 * of the lines and flags each list item as code-pattern text or not in kPatternRole.
 * TScopeLineDelegate reads that flag to measure and draw each row, splitting plain lines into
 * quoted and unquoted pieces. BtnSrcClick turns the current row into a file and line with
 * ScopeFindingTarget and opens them through SourcePort(). There is a single window, which
 * FrmScopeErrors creates when it is needed.
 */
#include "ui/views/ScopeErrorsWindow.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/SelectionColours.h"
#include "ui/views/SourcePort.h"
#include "views/ScopeFindingLines.h"

namespace {

// QPointer turns null once the window is destroyed, so the next FrmScopeErrors call builds a new
// one.
QPointer<TFrmScopeErrors> scopeWindow;
std::function<void()> scopeReportCommand;

constexpr int kItemHeight = 15;
// The per-item code-pattern flag that showLines sets and the delegate reads.
constexpr int kPatternRole = Qt::UserRole;

QFont TextFont() {
    QFont font("DejaVu Sans");
    font.setPointSize(8);
    return font;
}

QFont FixedFont() {
    QFont font("DejaVu Sans Mono");
    font.setPointSize(10);
    return font;
}

// Draws one result line: code-pattern text whole in the fixed font, other
// lines with their quoted parts in the fixed font and green.
class TScopeLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // As wide as the line is painted, so that the list scrolls sideways to
    // its longest line.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // The width is 4 px of padding plus each piece's advance in its own font. For example,
        // pieces of 50 px and 30 px give a row 84 px wide; the height is always 15 px.
        const std::string text = index.data(Qt::DisplayRole).toString().toStdString();
        int width = 4;
        if (index.data(kPatternRole).toBool())
            width += QFontMetrics(FixedFont()).horizontalAdvance(QString::fromStdString(text));
        else
            for (const TScopeLinePiece& piece : SplitQuotedParts(text))
                width += QFontMetrics(piece.Quoted ? FixedFont() : TextFont())
                             .horizontalAdvance(QString::fromStdString(piece.Text));
        return {width, kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool pattern = index.data(kPatternRole).toBool();
        const std::string text = index.data(Qt::DisplayRole).toString().toStdString();
        const QRect rect = option.rect;
        // Saving and restoring the painter keeps the clip, font and pen from carrying over into
        // later rows.
        painter->save();
        painter->setClipRect(rect);
        painter->fillRect(rect, RowBackground(option));
        // Starts 2 px inside the row; DrawPiece moves x forward, so each piece begins where the
        // previous one ended.
        int x = rect.left() + 2;
        if (pattern) {
            DrawPiece(*painter, rect, x, QString::fromStdString(text), FixedFont(),
                      RowText(option, Qt::blue), -1);
        } else {
            const QColor plain = RowPlainText(option);
            const QColor quoted = RowText(option, QColor(0, 0x80, 0));
            for (const TScopeLinePiece& piece : SplitQuotedParts(text))
                DrawPiece(*painter, rect, x, QString::fromStdString(piece.Text),
                          piece.Quoted ? FixedFont() : TextFont(), piece.Quoted ? quoted : plain,
                          piece.Quoted ? -1 : 1);
        }
        painter->restore();
    }

  private:
    static void DrawPiece(QPainter& painter, const QRect& rect, int& x, const QString& text,
                          const QFont& font, const QColor& color, int topOffset) {
        painter.setFont(font);
        painter.setPen(color);
        // The box runs from x to the row's right edge, and drawing is clipped to the row, so a
        // long line is cut off there.
        const QRect box(x, rect.top() + topOffset, rect.right() - x + 1, rect.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        x += QFontMetrics(font).horizontalAdvance(text);
    }
};

}  // namespace

TFrmScopeErrors::TFrmScopeErrors(QWidget* owner)
    : TFrmChildWin(owner, "TFrmScopeErrors"),
      LBScopeErrors(new QListWidget(this)),
      BtnSrc(new QPushButton(this)),
      BitBtn2(new QPushButton(this)),
      BitBtn3(new QPushButton(this)) {
    LBScopeErrors->setObjectName("LBScopeErrors");
    BtnSrc->setObjectName("BtnSrc");
    BitBtn2->setObjectName("BitBtn2");
    BitBtn3->setObjectName("BitBtn3");
    LBScopeErrors->setItemDelegate(new TScopeLineDelegate(LBScopeErrors));
    auto* panel = new QHBoxLayout;
    panel->addWidget(BtnSrc);
    panel->addWidget(BitBtn2);
    panel->addWidget(BitBtn3);
    panel->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(panel);
    layout->addWidget(LBScopeErrors);
    resize(640, 360);
    connect(BtnSrc, &QPushButton::clicked, this, &TFrmScopeErrors::BtnSrcClick);
    connect(LBScopeErrors, &QListWidget::itemDoubleClicked, this, &TFrmScopeErrors::BtnSrcClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmScopeErrors::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmScopeErrors::BitBtn3Click);
    new TFormTexts(this, objectName());
    new TFrmSize(this);
}

void TFrmScopeErrors::showLines(const std::vector<std::string>& lines) {
    Lines = lines;
    LBScopeErrors->clear();
    // One flag per line, looked up by the same index as Lines.
    const std::vector<bool> pattern = CodePatternTextLines(Lines);
    for (std::size_t index = 0; index < Lines.size(); ++index) {
        auto* item = new QListWidgetItem(QString::fromStdString(Lines[index]), LBScopeErrors);
        // The cast turns vector<bool>'s element proxy into a real bool for the item's data.
        item->setData(kPatternRole, static_cast<bool>(pattern[index]));
    }
    // The first line that says something is current (a blank line only parts
    // the findings).
    const auto first = std::find_if(Lines.begin(), Lines.end(), [](const std::string& line) {
        // Only spaces count as blank; if every line is blank or there are none, no row is made
        // current.
        return line.find_first_not_of(' ') != std::string::npos;
    });
    if (first != Lines.end()) LBScopeErrors->setCurrentRow(static_cast<int>(first - Lines.begin()));
    show();
    raise();
}

void TFrmScopeErrors::BtnSrcClick() {
    NoteLastAction("TFrmScopeErrors.BtnSrc");
    const auto target = ScopeFindingTarget(Lines, LBScopeErrors->currentRow());
    ISourcePort* port = SourcePort();
    // Does nothing when the row names no finding, there is no source port, or the finding has no
    // file name.
    if (!target || !port || target->FileName.empty()) return;
    port->LoadSourceFile(target->FileName);
    // Jumps to a line only when the finding carries one; otherwise the file just opens.
    if (target->Line) port->GotoLine(*target->Line);
}

void TFrmScopeErrors::BitBtn2Click() {
    NoteLastAction("TFrmScopeErrors.BitBtn2");
    // Does nothing when no report command has been attached.
    if (scopeReportCommand) scopeReportCommand();
}

void TFrmScopeErrors::BitBtn3Click() {
    NoteLastAction("TFrmScopeErrors.BitBtn3");
    close();
}

TFrmScopeErrors* FrmScopeErrors() {
    if (!scopeWindow) scopeWindow = new TFrmScopeErrors(ToolWindowOwner());
    return scopeWindow;
}

void FrmScopeErrors_Close() {
    // Never creates the window just to close it.
    if (scopeWindow) scopeWindow->close();
}

void SetScopeReportCommand(std::function<void()> command) {
    scopeReportCommand = std::move(command);
}
