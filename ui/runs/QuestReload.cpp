/*
 * Builds the modal reload question: a word-wrapped label above a row of four buttons. Each button
 * stores its answer and accepts the dialog. AskReload fills the label, resets the answer to No and
 * runs the dialog, so closing it any other way returns No.
 */
#include "ui/runs/QuestReload.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/core/FormTexts.h"
#include "shell/core/FormatText.h"

TFrmQuestReload::TFrmQuestReload(QWidget* owner) : QDialog(owner) {
    setObjectName("TFrmQuestReload");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    MFileChange = new QLabel(this);
    MFileChange->setWordWrap(true);
    MFileChange->setMinimumWidth(380);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::pair<const char*, TReloadAnswer> kButtons[] = {{"BtnYes", TReloadAnswer::Yes},
                                                              {"BtnNo", TReloadAnswer::No},
                                                              {"BtnAlways", TReloadAnswer::Always},
                                                              {"BtnNever", TReloadAnswer::Never}};
    for (const auto& [name, answer] : kButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        // The init-capture copies the answer, so each button's lambda keeps its own value after
        // the loop ends.
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            answer_ = answer;
            accept();
        });
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MFileChange);
    layout->addLayout(buttons);
    // The buttons get no caption here; the @quest and @editslost texts are read through this
    // object, which is keyed by the dialog's object name.
    texts_ = new TFormTexts(this, objectName());
}

TReloadAnswer TFrmQuestReload::AskReload(const QString& fileName, bool editsWouldBeLost) {
    QString text = FormatText(texts_->GetText("@quest"), {fileName});
    if (editsWouldBeLost) text += "\n\n" + texts_->GetText("@editslost");
    MFileChange->setText(text);
    // The reset is needed because the dialog can be asked again: without it, a close by other
    // means would return the previous answer.
    answer_ = TReloadAnswer::No;
    exec();
    return answer_;
}
