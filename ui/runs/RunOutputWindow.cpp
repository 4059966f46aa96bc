/*
 * Gathers a run's output byte by byte in a pending buffer and moves it into a read-only fixed-font
 * view at most every 50 ms, and once more at the end. Flush decodes only complete UTF-8 sequences
 * unless it is told to take everything. It appends at the end, scrolls to the bottom and shows the
 * window. FrmRunOutput makes the single window on first use and makes it again after it is
 * destroyed.
 */
#include "ui/runs/RunOutputWindow.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/core/FormTexts.h"
#include "ui/kit/FormPlacement.h"

namespace {
// The QPointer turns null when the window is deleted, which lets FrmRunOutput create a new one.
QPointer<TFrmRunOutput> runOutput;
}  // namespace

TFrmRunOutput::TFrmRunOutput(QWidget* owner)
    : TFrmChildWin(owner, "TFrmRunOutput"), MemoOutput(new QPlainTextEdit(this)) {
    MemoOutput->setObjectName("MemoOutput");
    MemoOutput->setReadOnly(true);
    MemoOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MemoOutput);
    resize(560, 260);
    new TFormTexts(this, objectName());
    new TFrmSize(this);
}

void TFrmRunOutput::StartRun() {
    pending_.clear();
    MemoOutput->clear();
}

void TFrmRunOutput::AddChar(char ch) {
    pending_ += ch;
    // The text reaches the window, and the window breathes, every 50 ms: a
    // program that prints a lot is not slowed down line by line.
    static QElapsedTimer sinceShown;
    if (!sinceShown.isValid() || sinceShown.elapsed() >= 50) {
        Flush(false);
        sinceShown.start();
    }
}

void TFrmRunOutput::FinishRun() {
    Flush(true);
}

QString TFrmRunOutput::Text() const {
    return MemoOutput->toPlainText();
}

void TFrmRunOutput::Flush(bool all) {
    if (pending_.isEmpty()) return;
    // A character split across two flushes stays whole: before the end only
    // complete UTF-8 sequences are decoded.
    qsizetype complete = pending_.size();
    // Looks back at most three bytes for a lead byte. Example: when the buffer ends in 0xE2 0x82,
    // back 1 is a continuation byte, and back 2 starts a 3-byte sequence, which is longer than 2.
    // Those two bytes then wait for the next flush. An ASCII last byte leaves everything complete.
    for (qsizetype back = 1; !all && back <= 3 && back <= pending_.size(); ++back) {
        const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back) complete = pending_.size() - back;
        break;
    }
    MemoOutput->moveCursor(QTextCursor::End);
    MemoOutput->insertPlainText(QString::fromUtf8(pending_.left(complete)));
    MemoOutput->verticalScrollBar()->setValue(MemoOutput->verticalScrollBar()->maximum());
    pending_.remove(0, complete);
    if (!isVisible()) show();
}

TFrmRunOutput* FrmRunOutput() {
    if (!runOutput) runOutput = new TFrmRunOutput(ToolWindowOwner());
    return runOutput;
}
