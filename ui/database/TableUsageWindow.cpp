/*
 * Builds the table-usage list window and fills it. ShowLines parses each scan line into a table,
 * file and line row, then shows the window. Rows reads the rows back in their present, possibly
 * sorted, order, and both the report and the export use it. The source jump uses the selected
 * row's cell texts and resolves them against the window's temporary folder, which also receives
 * the exported text file. An empty host callback leaves its action out.
 */
#include "ui/database/TableUsageWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "database/TableUsageEntry.h"
#include "database/reports/DatabaseReports.h"
#include "engine/SafeFile.h"
#include "engine/Trace.h"
#include "shell/core/FormTexts.h"
#include "ui/database/DBFuncsWindow.h"
#include "ui/kit/ColumnFit.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/FormPlacement.h"
#include "ui/kit/NamedWidget.h"

TFrmDBAnalysis::TFrmDBAnalysis(QWidget* owner, TTableUsageHost host)
    : TFrmChildWin(owner, "TFrmDBAnalysis"),
      BtnSrc(Named(new QPushButton(this), "BtnSrc")),
      BitBtn2(Named(new QPushButton(this), "BitBtn2")),
      BitBtn3(Named(new QPushButton(this), "BitBtn3")),
      BtnExport(Named(new QPushButton(this), "BtnExport")),
      LVTables(new QTableWidget(0, 3, this)),
      host_(std::move(host)) {
    NoteLastAction("TFrmDBAnalysis.FormCreate");
    LVTables->setObjectName("LVTables");
    LVTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LVTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    LVTables->setSelectionMode(QAbstractItemView::SingleSelection);
    LVTables->setSortingEnabled(true);
    LVTables->verticalHeader()->hide();
    // Column widths follow the contents once rows arrive; Of reuses a fit the table already has.
    TColumnFit::Of(LVTables);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {BtnSrc, BitBtn2, BitBtn3, BtnExport})
        buttons->addWidget(each);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(LVTables);
    resize(640, 420);
    auto* texts = new TFormTexts(this, objectName());
    // The three header captions come as one text split at '|', and run again on each retranslation
    // so they follow a change of language.
    const auto titles = [this, texts] {
        LVTables->setHorizontalHeaderLabels(texts->GetText("@columns").split(u'|'));
    };
    titles();
    connect(texts, &TFormTexts::retranslated, this, titles);
    connect(BtnSrc, &QPushButton::clicked, this, &TFrmDBAnalysis::BtnSrcClick);
    connect(LVTables, &QTableWidget::cellDoubleClicked, this, &TFrmDBAnalysis::BtnSrcClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmDBAnalysis::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnExport, &QPushButton::clicked, this, &TFrmDBAnalysis::BtnExportClick);
    new TFrmSize(this);
}

void TFrmDBAnalysis::ShowLines(const std::vector<std::string>& lines) {
    NoteLastAction("TFrmDBAnalysis.FormShow");
    entries_ = lines;
    // Sorting stays off while filling, because with it on each setItem could re-sort and move a
    // row away from the index the loop is still writing to.
    LVTables->setSortingEnabled(false);
    LVTables->clearContents();
    LVTables->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const TTableUsageEntry entry = ParseTableUsageEntry(lines[static_cast<std::size_t>(row)]);
        LVTables->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(entry.Table)));
        LVTables->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(entry.File)));
        auto* line = new QTableWidgetItem;
        // A numeric line is stored as a number so that the column sorts 10 after 9 rather than
        // after 1; any other line keeps its raw text.
        if (const auto number = entry.LineNumber())
            line->setData(Qt::DisplayRole, *number);
        else
            line->setText(QString::fromStdString(entry.Line));
        line->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        LVTables->setItem(row, 2, line);
    }
    // The rows come in the list's order until the user sorts them.
    LVTables->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    LVTables->setSortingEnabled(true);
    show();
    raise();
}

void TFrmDBAnalysis::HideLines() {
    NoteLastAction("FrmDBAnalysis_Close");
    hide();
}

std::vector<TTableUsageRow> TFrmDBAnalysis::Rows() const {
    std::vector<TTableUsageRow> rows;
    for (int row = 0; row < LVTables->rowCount(); ++row)
        rows.push_back({LVTables->item(row, 0)->text(), LVTables->item(row, 1)->text(),
                        LVTables->item(row, 2)->text()});
    return rows;
}

void TFrmDBAnalysis::BtnSrcClick() {
    NoteLastAction("TFrmDBAnalysis.BtnSrc");
    const int row = LVTables->currentRow();
    IRoutineSourceTarget* source = host_.Source ? host_.Source() : nullptr;
    // With no selected row or no attached source viewer there is nothing to open.
    if (row < 0 || !source) return;
    // The entry is rebuilt from the cell texts rather than from entries_, because a sort changes
    // which entry a row shows.
    const TTableUsageEntry entry{LVTables->item(row, 0)->text().toStdString(),
                                 LVTables->item(row, 1)->text().toStdString(),
                                 LVTables->item(row, 2)->text().toStdString()};
    // The temporary folder is passed so that a form file can be resolved to a converted copy; an
    // empty result opens nothing.
    const auto jump = ResolveTableUsageJump(entry, temp_.path().toStdString());
    if (jump) source->ShowFileAt(QString::fromStdString(jump->File), jump->Line);
}

void TFrmDBAnalysis::BitBtn2Click() {
    NoteLastAction("TFrmDBAnalysis.BitBtn2");
    // An empty list gives no report.
    if (LVTables->rowCount() > 0 && host_.ShowReport) host_.ShowReport(Rows());
}

void TFrmDBAnalysis::BtnExportClick() {
    NoteLastAction("TFrmDBAnalysis.BtnExport");
    // Every export writes the same path in the window's temporary folder, which QTemporaryDir
    // removes when the window is destroyed.
    const QString path = temp_.filePath("TableUsage.txt");
    QByteArray text;
    for (const TTableUsageRow& row : Rows())
        text += (row.Table + '\t' + row.File + '\t' + row.Line + '\n').toUtf8();
    try {
        SafeWriteFile(path.toStdString(), std::string_view(text.constData(), text.size()));
    } catch (const std::exception& error) {
        Dialogs().error(this, windowTitle(), QString::fromStdString(error.what()));
        return;
    }
    if (host_.OpenDocument) host_.OpenDocument(path);
}
