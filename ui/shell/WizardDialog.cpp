/*
 * Builds the wizard's widgets and stacks one widget for each wizard page from 2 to 9. Selection
 * changes, Next, Back and searched projects go to TWizard, and the review buttons open pages of
 * the options dialog through the host. After each change, showState copies TWizard's page number,
 * Next caption key and enabled flags into the widgets. Headings and explanations come from
 * TFormTexts under keys built from the page number. Signal blockers keep refills of the lists from
 * reaching TWizard as new selections.
 */
#include "ui/shell/WizardDialog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "shell/core/Language.h"
#include "ui/kit/DialogService.h"

namespace {

// The stacked pages in order: 2 welcome, 3 projects, 4 functions, 5 format,
// 6 profile, 7 units, 8 reports, 9 string scan.
constexpr int kFirstPage = 2;
// One list row per function, labelled by the keys "@func0" to "@func5".
constexpr int kFunctionCount = 6;
// Options dialog pages of the review buttons.
constexpr int kFormattingPage = 0;
constexpr int kDocumentationPage = 1;
constexpr int kStringModulePage = 5;

// Returns the same pointer, so each widget can be created and named inside the constructor's
// initializer list.
template <typename T>
T* named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// The widgets made here are all children of the dialog, which deletes them with itself.
TFrmWizard::TFrmWizard(QWidget* parent, IWizardHost& host)
    : QDialog(parent),
      Wizard(host),
      Heading(named(new QLabel(this), "Heading")),
      Memo(named(new QLabel(this), "Memo")),
      Pages(named(new QStackedWidget(this), "Pages")),
      LVProjects(named(new QTreeWidget(this), "LVProjects")),
      LBFunctions(named(new QListWidget(this), "LBFunctions")),
      LBUnits(named(new QListWidget(this), "LBUnits")),
      BackBtn(named(new QPushButton(this), "BackBtn")),
      NextBtn(named(new QPushButton(this), "NextBtn")),
      CancelBtn(named(new QPushButton(this), "CancelBtn")),
      SearchBtn(named(new QPushButton(this), "SearchBtn")),
      BtnFormat(named(new QPushButton(this), "BtnFormat")),
      BtnDoc(named(new QPushButton(this), "BtnDoc")),
      BtnScanOptions(named(new QPushButton(this), "BtnScanOptions")),
      host_(host) {
    setObjectName("TFrmWizard");
    QFont headingFont = Heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    Heading->setFont(headingFont);
    Memo->setWordWrap(true);
    Memo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    Memo->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    LVProjects->setColumnCount(2);
    LVProjects->setRootIsDecorated(false);
    LVProjects->setSortingEnabled(false);
    LVProjects->header()->resizeSection(0, 300);
    LVProjects->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The order of the addWidget calls fixes the page mapping: stack index = wizard page −
    // kFirstPage. For example, the units list (page 7) sits at index 5. Inserting a widget
    // anywhere here shifts every later page.
    Pages->addWidget(new QWidget(this));  // 2: the explanation alone
    Pages->addWidget(projectPage());
    Pages->addWidget(LBFunctions);
    Pages->addWidget(buttonPage({BtnFormat, BtnDoc}));
    Pages->addWidget(new QWidget(this));  // 6
    Pages->addWidget(LBUnits);
    Pages->addWidget(new QWidget(this));  // 8
    Pages->addWidget(buttonPage({BtnScanOptions}));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackBtn);
    buttons->addWidget(NextBtn);
    buttons->addSpacing(12);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(Memo);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(NextBtn, &QPushButton::clicked, this, &TFrmWizard::NextBtnClick);
    connect(BackBtn, &QPushButton::clicked, this, &TFrmWizard::BackBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SearchBtn, &QPushButton::clicked, this, &TFrmWizard::SearchBtnClick);
    connect(BtnFormat, &QPushButton::clicked, this, [this] { host_.OpenOptions(kFormattingPage); });
    connect(BtnDoc, &QPushButton::clicked, this, [this] { host_.OpenOptions(kDocumentationPage); });
    connect(BtnScanOptions, &QPushButton::clicked, this,
            [this] { host_.OpenOptions(kStringModulePage); });
    connect(LVProjects, &QTreeWidget::currentItemChanged, this, [this] {
        // If the current item becomes null, indexOfTopLevelItem returns -1, so the wizard gets no
        // project selected.
        Wizard.SelectProject(LVProjects->indexOfTopLevelItem(LVProjects->currentItem()));
        showState();
    });
    connect(LBFunctions, &QListWidget::currentRowChanged, this, [this](int row) {
        Wizard.SelectFunction(row);
        showState();
    });
    connect(LBUnits, &QListWidget::currentRowChanged, this, [this](int row) {
        Wizard.SelectUnit(row);
        showState();
    });

    // texts_ must exist before the first showState, because showState reads every caption through
    // it. The start order is: Wizard.Start, fill the project list, then applyTexts, which ends by
    // showing the first page.
    texts_ = new TFormTexts(this, objectName());
    connect(texts_, &TFormTexts::retranslated, this, &TFrmWizard::applyTexts);
    Wizard.Start();
    fillProjects();
    applyTexts();
}

QWidget* TFrmWizard::projectPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LVProjects, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(named(new QLabel(page), "SearchHint"));
    search->addStretch();
    search->addWidget(SearchBtn);
    layout->addLayout(search);
    return page;
}

QWidget* TFrmWizard::buttonPage(std::initializer_list<QPushButton*> buttons) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    for (QPushButton* button : buttons)
        layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

void TFrmWizard::fillProjects() {
    LVProjects->clear();
    for (const std::string& project : Wizard.Projects) {
        const QFileInfo file(QString::fromStdString(project));
        // Directories get an empty date. Files show their modification date in the short format of
        // the current language's locale.
        const QString date = file.isDir() ? QString()
                                          : LanguageLocale().toString(file.lastModified().date(),
                                                                      QLocale::ShortFormat);
        LVProjects->addTopLevelItem(new QTreeWidgetItem({file.filePath(), date}));
    }
    // The blocker is set before restoring Wizard.SelectedProject, so the restored selection is not
    // reported back as a choice by the user.
    const QSignalBlocker quiet(LVProjects);
    if (Wizard.SelectedProject >= 0)
        LVProjects->setCurrentItem(LVProjects->topLevelItem(Wizard.SelectedProject));
}

void TFrmWizard::NextBtnClick() {
    // Return and Enter call this directly, bypassing the button, so a disabled Next must be
    // checked here.
    if (!NextBtn->isEnabled()) return;
    if (Wizard.Next() == TWizard::TOutcome::Closed) {
        accept();
        return;
    }
    // Each time page 7 is entered, the units list is rebuilt from Wizard.Units and the wizard's
    // SelectedUnit row is restored. Signals are blocked meanwhile, so the rebuild does not change
    // the wizard's choice.
    if (Wizard.CurrentPage == 7) {
        const QSignalBlocker quiet(LBUnits);
        LBUnits->clear();
        for (const std::string& unit : Wizard.Units)
            LBUnits->addItem(QString::fromStdString(unit));
        LBUnits->setCurrentRow(Wizard.SelectedUnit);
    }
    showState();
}

void TFrmWizard::BackBtnClick() {
    Wizard.Back();
    showState();
}

void TFrmWizard::SearchBtnClick() {
    const QString file = Dialogs().openFile(this, texts_->GetText("@searchtitle"), QString(),
                                            texts_->GetText("@searchfilter"));
    // A cancelled file dialog gives an empty name. Directories and missing paths are also ignored.
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    Wizard.AddSearchedProject(file.toStdString());
    fillProjects();
    showState();
    // Focus goes to Next, so Enter moves on with the searched project.
    NextBtn->setFocus();
}

void TFrmWizard::keyPressEvent(QKeyEvent* event) {
    // Return and Enter advance the wizard whatever control has the focus. All other keys get the
    // dialog's default handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        NextBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape closes
}

void TFrmWizard::showState() {
    const int page = Wizard.CurrentPage;
    // For example, wizard page 5 shows stack index 3, the page with the format and documentation
    // buttons.
    Pages->setCurrentIndex(page - kFirstPage);
    Heading->setText(texts_->GetText(QString("@heading%1").arg(page)));
    Memo->setText(texts_->GetText(QString("@page%1").arg(page)));
    NextBtn->setText(texts_->GetText(QString::fromStdString(Wizard.NextCaptionKey)));
    NextBtn->setEnabled(Wizard.NextEnabled);
    BackBtn->setEnabled(Wizard.BackEnabled);
    NextBtn->setDefault(true);
    // Each page with a control hands it the focus, so the keyboard works on it at once.
    if (page == 3) LVProjects->setFocus();
    if (page == 4) LBFunctions->setFocus();
    if (page == 5) BtnFormat->setFocus();
    if (page == 7) LBUnits->setFocus();
    if (page == 9) BtnScanOptions->setFocus();
}

void TFrmWizard::applyTexts() {
    // The "@columns" text holds both column headings separated by '|'.
    LVProjects->setHeaderLabels(texts_->GetText("@columns").split(u'|'));
    // The chosen row is saved before clearing and restored with signals blocked, so a change of
    // language keeps the wizard's chosen function.
    const int chosen = LBFunctions->currentRow();
    const QSignalBlocker quiet(LBFunctions);
    LBFunctions->clear();
    for (int function = 0; function < kFunctionCount; ++function)
        LBFunctions->addItem(texts_->GetText(QString("@func%1").arg(function)));
    LBFunctions->setCurrentRow(chosen);
    showState();
}
