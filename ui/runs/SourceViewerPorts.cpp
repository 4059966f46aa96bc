#include "ui/runs/SourceViewerPorts.h"

#include <QMessageBox>

#include "runs/ProfileData.h"
#include "ui/kit/DialogService.h"
#include "ui/runs/QuestReload.h"

bool TStoredBranchFigures::Exists() const {
    return ProfileResultsExist();
}

bool TStoredBranchFigures::InfoAboutBranch(std::int32_t branch, std::int64_t& hits,
                                           std::int64_t& timeMs) {
    // Zeros first, so a false answer for missing profile data comes with 0 hits and 0 ms.
    hits = 0;
    timeMs = 0;
    return ProfileResultsExist() && ProfileResults().InfoAboutBranch(branch, hits, timeMs);
}

ISourceQuestions::TSaveAnswer TQtSourceQuestions::AskSave(QWidget* parent, const QString& caption,
                                                          const QString& text) {
    switch (ShowMessageBox(parent, QMessageBox::Information, caption, text,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            return TSaveAnswer::Yes;
        case QMessageBox::No:
            return TSaveAnswer::No;
        // Any other result of the box counts as Cancel.
        default:
            return TSaveAnswer::Cancel;
    }
}

TReloadAnswer TQtSourceQuestions::AskReload(QWidget* parent, const QString& fileName,
                                            bool editsWouldBeLost) {
    TFrmQuestReload dialog(parent);
    return dialog.AskReload(fileName, editsWouldBeLost);
}
