/*
 * Fills the error list window with engine warnings and compiler lines, and turns an activated line
 * into a jump to its source. The engine writes through the nested TWarnings adapter, which
 * forwards to addLine. Each item keeps its source line as Qt::UserRole data, or 0 for lines added
 * with addLines. On activation, ErrorLineTargets yields candidate positions, and the first whose
 * file findFile locates is opened. findFile checks the compile folder before the attached target's
 * resolution. The window and the target live in file-level state shared by every call.
 */
#include "ui/kit/ErrorList.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "shell/core/ErrorLine.h"
#include "shell/core/FormTexts.h"
#include "ui/kit/FormPlacement.h"

namespace {
IErrorListTarget* errorListTarget = nullptr;
// QPointer turns null when the window is destroyed, so FrmErrors builds a fresh one on its next
// call.
QPointer<TFrmErrors> errorList;
}  // namespace

void SetErrorListTarget(IErrorListTarget* target) {
    errorListTarget = target;
}

TFrmErrors::TFrmErrors(QWidget* owner)
    : TFrmChildWin(owner, "TFrmErrors"), LBErrors(new QListWidget(this)), warnings_(*this) {
    LBErrors->setObjectName("LBErrors");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LBErrors);
    resize(520, 180);
    connect(LBErrors, &QListWidget::itemActivated, this, &TFrmErrors::jumpToCurrentLine);
    new TFormTexts(this, objectName());
    new TFrmSize(this);
}

void TFrmErrors::addLine(const QString& text, int line) {
    auto* item = new QListWidgetItem(text, LBErrors);
    item->setData(Qt::UserRole, line);
}

void TFrmErrors::addLines(const QStringList& texts) {
    LBErrors->addItems(texts);
}

void TFrmErrors::clear() {
    LBErrors->clear();
}

void TFrmErrors::jumpToCurrentLine() {
    NoteLastAction("TFrmErrors.LBErrorsClick");
    const QListWidgetItem* item = LBErrors->currentItem();
    // findFile calls into errorListTarget, so the null check must precede the loop.
    if (ServerMode || !item || !errorListTarget) return;
    for (const TErrorLineTarget& target :
         ErrorLineTargets(item->text(), item->data(Qt::UserRole).toInt())) {
        const QString path = findFile(target.file);
        if (!path.isEmpty()) {
            errorListTarget->ShowFileAt(path, target.line, target.column);
            // Only the first candidate with an existing file is opened; later ones are ignored.
            return;
        }
    }
}

QString TFrmErrors::findFile(const QString& name) const {
    // Absolute names, or an unset folder, go straight to the target's resolution.
    if (!sourceFolder_.isEmpty() && QDir::isRelativePath(name)) {
        const QString beside = QDir(sourceFolder_).filePath(name);
        if (QFileInfo(beside).isFile()) return QDir::cleanPath(beside);
    }
    const QString resolved = errorListTarget->ResolveUnitFile(name);
    return !resolved.isEmpty() && QFileInfo(resolved).isFile() ? resolved : QString();
}

void TFrmErrors::TWarnings::addLine(const std::string& text, int line) {
    window_.addLine(QString::fromStdString(text), line);
}

void TFrmErrors::TWarnings::showList() {
    window_.show();
    window_.raise();
}

void TFrmErrors::TWarnings::setEnabled(bool enabled) {
    window_.LBErrors->setEnabled(enabled);
}

TFrmErrors* FrmErrors() {
    if (!errorList) errorList = new TFrmErrors(ToolWindowOwner());
    return errorList;
}
