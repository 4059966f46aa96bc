/*
 * Drives a TFrmDefinePatterns made for the tour through a QPointer, so every step goes through
 * Editor(), which throws once the editor has been deleted elsewhere. Steps write sample code and
 * pattern text into the editor's boxes and click its buttons, so the editor's own handlers run.
 */
#include "ui/shell/TutorPatternWindow.h"

#include <algorithm>
#include <stdexcept>

#include <Qsci/qsciscintilla.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>

#include "ui/kit/FormPlacement.h"
#include "ui/shell/PatternEditor.h"

TTutorPatternWindow::TTutorPatternWindow(QWidget& owner, const std::vector<std::string>& rules,
                                         QPoint at)
    : editor_(new TFrmDefinePatterns(&owner, rules)) {
    // Its corner at `at`, and no taller than the screen leaves it below that:
    // a window too tall would be pushed up over what stands above it.
    const QRect area = editor_->screen()->availableGeometry();
    // The frame is the editor's size grown by its frame margins at `at`; at y 700 with a 500-high
    // frame and an area ending at 1039, the bottom becomes 1039 instead of 1199.
    QRect frame(at, editor_->size().grownBy(FrameMargins(editor_)));
    frame.setBottom(std::min(frame.bottom(), area.bottom()));
    new TOnScreenKeeper(editor_);
    PlaceOnScreen(editor_, frame);
}

TTutorPatternWindow::~TTutorPatternWindow() {
    // data() is null when the owner already deleted the editor, and deleting null does nothing.
    delete editor_.data();
}

TFrmDefinePatterns& TTutorPatternWindow::Editor() const {
    if (!editor_) throw std::runtime_error("The code-pattern editor was closed.");
    return *editor_;
}

void TTutorPatternWindow::SetSampleCode(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    Editor().SampleCode->setText(text.join('\n'));
}

void TTutorPatternWindow::SetSampleLine(int line, const std::string& text) {
    QStringList lines = Editor().SampleCode->text().remove('\r').split('\n');
    if (line < 0 || line >= lines.size())
        throw std::runtime_error("The sample code has no line " + std::to_string(line + 1) + ".");
    lines[line] = QString::fromStdString(text);
    Editor().SampleCode->setText(lines.join('\n'));
}

void TTutorPatternWindow::SetPatternText(const std::string& text) {
    Editor().MemoRule->setPlainText(QString::fromStdString(text));
}

void TTutorPatternWindow::FirstPage() {
    Editor().Pages->setCurrentIndex(0);
}

void TTutorPatternWindow::Show() {
    Editor().show();
    Editor().raise();
}

void TTutorPatternWindow::PressCreate() {
    Editor().BtnCreate->click();
}

void TTutorPatternWindow::PressApply() {
    Editor().BtnApply->click();
}
