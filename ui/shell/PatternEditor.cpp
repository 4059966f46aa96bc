/*
 * Runs the Define Code Patterns dialog over a TPatternRuleList held in List. Selected is the row
 * whose rule the memo shows. The memo goes back into List through StoreMemo on focus loss, on New,
 * Apply, Export and Import, and on OK. ShowList rebuilds the list widget with its signals blocked,
 * and ShowRule loads one rule into the memo. Apply and Create both run ParseSample, the trial
 * parse of the sample code, inside a TEnabledRulesKeeper scope, then fill the results or switch to
 * the error page. TResultDelegate paints the result lines.
 */
#include "ui/shell/PatternEditor.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/Trace.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/CodePatterns.h"
#include "engine/writer/PatternTokenLines.h"
#include "platform/AppPaths.h"
#include "shell/core/FormTexts.h"
#include "shell/core/MessageCatalogue.h"
#include "shell/core/TrialParse.h"
#include "ui/kit/DialogService.h"
#include "ui/kit/Help.h"
#include "ui/kit/NamedWidget.h"
#include "ui/kit/SelectionColours.h"

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// For example Note("BtnNewClick") records "TFrmDefinePatterns.BtnNewClick" as the last action.
void Note(const char* handler) {
    NoteLastAction(std::string("TFrmDefinePatterns.") + handler);
}

// Puts EnabledRules back on every path out of a trial.
class TEnabledRulesKeeper {
  public:
    // The copy is taken at construction, so a keeper must exist before EnabledRules is changed;
    // Apply makes one before it sets the single rule.
    TEnabledRulesKeeper() : Saved(EnabledRules) {}
    ~TEnabledRulesKeeper() { EnabledRules = Saved; }
    // Not copyable, so each saved copy is written back by exactly one destructor.
    TEnabledRulesKeeper(const TEnabledRulesKeeper&) = delete;
    TEnabledRulesKeeper& operator=(const TEnabledRulesKeeper&) = delete;

  private:
    std::vector<std::string> Saved;
};

// Result lines: a pattern's own text (indented) in a fixed blue font, other
// lines with their quoted parts in a fixed dark green font.
class TResultDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The delegate paints the whole row itself, background included; save and restore keep its
    // font and pen changes from reaching the next row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString line = index.data().toString();
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        painter->save();
        painter->fillRect(option.rect, RowBackground(option));
        QRect rect = option.rect.adjusted(2, 0, 0, 0);
        // Five leading spaces mark a pattern-text line. Any other line is split at the double
        // quotes, so the odd-numbered pieces are the quoted parts: `Rule "a b" hit` gives "Rule ",
        // "a b" and " hit", and the middle piece is drawn with its quotes again.
        if (line.startsWith("     ")) {
            painter->setFont(fixed);
            painter->setPen(RowText(option, QColor(0, 0, 0xFF)));
            painter->drawText(rect, Qt::AlignVCenter, line);
        } else {
            const QStringList parts = line.split('"');
            for (int i = 0; i < parts.size(); ++i) {
                const bool quoted = i % 2 == 1;
                const QString piece = quoted ? '"' + parts[i] + '"' : parts[i];
                painter->setFont(quoted ? fixed : option.font);
                painter->setPen(quoted ? RowText(option, QColor(0, 0x80, 0))
                                       : RowPlainText(option));
                painter->drawText(rect, Qt::AlignVCenter, piece);
                // Each piece moves the left edge by its own width in the font it was drawn with,
                // so pieces in mixed fonts join without gaps.
                rect.setLeft(rect.left() + QFontMetrics(painter->font()).horizontalAdvance(piece));
            }
        }
        painter->restore();
    }
};

// The sample editor's opening text, with CRLF line ends.
const char* const kSampleCode =
    "for i := 0 to Count do\r\nbegin\r\n  BeginPaint(h1);\r\n"
    "  EndPaint(h2);\r\nend;\r\n";

}  // namespace

TFrmDefinePatterns::TFrmDefinePatterns(QWidget* parent, const std::vector<std::string>& rules)
    : QDialog(parent), List(rules) {
    setObjectName("TFrmDefinePatterns");
    PasPPrint1.Options.ArrangeDecls = false;
    PasPPrint1.Options.IndentSize = 2;
    PasPPrint1.Options.Pascal_word_style = rw_lower;
    PasPPrint1.Options.Header = false;
    PasPPrint1.Options.FHeader = false;

    LBRules = Named(new QListWidget(this), "LBRules");
    MemoRule = Named(new QPlainTextEdit(this), "MemoRule");
    MemoRule->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Lets eventFilter see the memo losing focus, which is when the memo is stored.
    MemoRule->installEventFilter(this);
    BtnNew = Named(new QPushButton(this), "BtnNew");
    BtnRemove = Named(new QPushButton(this), "BtnRemove");
    BtnCreate = Named(new QPushButton(this), "BtnCreate");
    BtnApply = Named(new QPushButton(this), "BtnApply");
    BtnExport = Named(new QPushButton(this), "BtnExport");
    BtnImport = Named(new QPushButton(this), "BtnImport");
    EditFile = Named(new QLineEdit(this), "EditFile");
    EditFile->setText(AppPaths::dataDir() + "/rules.txt");
    auto* browse = Named(new QToolButton(this), "BtnBrowseFile");
    browse->setText("...");
    Pages = Named(new QTabWidget(this), "Pages");
    SampleCode = Named(new QsciScintilla(Pages), "SampleCode");
    auto* lexer = new QsciLexerPascal(SampleCode);
    lexer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SampleCode->setLexer(lexer);
    SampleCode->setMarginWidth(1, 0);
    SampleCode->setText(kSampleCode);
    LBResults = Named(new QListWidget(Pages), "LBResults");
    // Parented to the list, so the delegate lives exactly as long as the list that uses it.
    LBResults->setItemDelegate(new TResultDelegate(LBResults));
    LBErrors = Named(new QListWidget(Pages), "LBErrors");
    Pages->addTab(SampleCode, {});
    Pages->addTab(LBResults, {});
    Pages->addTab(LBErrors, {});
    BtnOk = Named(new QPushButton(this), "BtnOk");
    BtnCancel = Named(new QPushButton(this), "BtnCancel");
    BtnHelp = Named(new QPushButton(this), "BtnHelp");

    auto* ruleButtons = new QVBoxLayout;
    for (QPushButton* b : {BtnNew, BtnRemove, BtnCreate, BtnApply})
        ruleButtons->addWidget(b);
    ruleButtons->addStretch();
    auto* file = new QHBoxLayout;
    file->addWidget(EditFile);
    file->addWidget(browse);
    file->addWidget(BtnExport);
    file->addWidget(BtnImport);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {BtnOk, BtnCancel, BtnHelp})
        bottom->addWidget(b);
    auto* layout = new QGridLayout(this);
    auto* listLabel = Named(new QLabel(this), "LabelRules");
    listLabel->setBuddy(LBRules);
    auto* memoLabel = Named(new QLabel(this), "LabelMemo");
    memoLabel->setBuddy(MemoRule);
    layout->addWidget(listLabel, 0, 0);
    layout->addWidget(LBRules, 1, 0, 1, 2);
    layout->addWidget(memoLabel, 2, 0);
    layout->addWidget(MemoRule, 3, 0);
    layout->addLayout(ruleButtons, 3, 1);
    layout->addLayout(file, 4, 0, 1, 2);
    layout->addWidget(Pages, 5, 0, 1, 2);
    layout->addLayout(bottom, 6, 0, 1, 2);
    // The stretches 2, 1 and 3 share spare height among the rule list, the memo and the pages.
    layout->setRowStretch(1, 2);
    layout->setRowStretch(3, 1);
    layout->setRowStretch(5, 3);

    Texts = new TFormTexts(this, "TFrmDefinePatterns");
    const auto retranslate = [this] {
        // Tab texts come from "@page0" to "@page2", in the order the sample, results and errors
        // tabs were added.
        for (int i = 0; i < 3; ++i)
            Pages->setTabText(i, Texts->GetText(QStringLiteral("@page%1").arg(i)));
    };
    connect(Texts, &TFormTexts::retranslated, this, retranslate);
    retranslate();

    connect(LBRules, &QListWidget::currentRowChanged, this, [this](int row) {
        // A change to the row already shown is ignored, so the memo's text is not replaced by the
        // stored rule.
        if (row != Selected) ShowRule(row);
    });
    // Typing only updates the buttons; the list itself changes only through StoreMemo.
    connect(MemoRule, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { New(); });
    connect(BtnRemove, &QPushButton::clicked, this, [this] { Remove(); });
    connect(BtnApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(BtnCreate, &QPushButton::clicked, this, [this] { Create(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { Export(); });
    connect(BtnImport, &QPushButton::clicked, this, [this] { Import(); });
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen =
            Dialogs().openFile(this, QString(), EditFile->text(), Texts->GetText("@rulesfilter"));
        if (!chosen.isEmpty()) EditFile->setText(chosen);
    });
    connect(BtnOk, &QPushButton::clicked, this, &TFrmDefinePatterns::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ShowHelp(this, "patterns"); });
    // An empty list starts with no selection and an empty memo; otherwise the first rule is shown.
    ShowList(List.Rules().empty() ? -1 : 0);
    ShowRule(List.Rules().empty() ? -1 : 0);
    resize(760, 640);
}

std::vector<std::string> TFrmDefinePatterns::MemoLines() const {
    std::vector<std::string> lines;
    // An empty memo yields one empty line, and a trailing newline adds a final empty line.
    for (const QString& line : MemoRule->toPlainText().split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

void TFrmDefinePatterns::ShowList(int selected) {
    // Blocking the list's signals keeps clear() and setCurrentRow() from calling ShowRule;
    // setCurrentRow(-1) leaves no current row.
    const QSignalBlocker blocker(LBRules);
    LBRules->clear();
    for (const std::string& rule : List.Rules())
        LBRules->addItem(text(rule));
    Selected = selected;
    LBRules->setCurrentRow(selected);
    UpdateButtons();
}

void TFrmDefinePatterns::ShowRule(int row) {
    Note("LBRulesClick");
    Selected = row;
    QStringList lines;
    // A row out of range, including -1, gives an empty memo.
    if (row >= 0 && row < static_cast<int>(List.Rules().size()))
        for (const std::string& line : RuleToMemoLines(List.Rules()[row]))
            lines.append(text(line));
    // The blocker stops textChanged, so UpdateButtons is called by hand below.
    const QSignalBlocker blocker(MemoRule);
    MemoRule->setPlainText(lines.join('\n'));
    UpdateButtons();
}

void TFrmDefinePatterns::StoreMemo() {
    Note("MemoRuleExit");
    const int before = Selected;
    // A snapshot of the rules and the selection; when StoreMemo changes neither, the list is not
    // rebuilt.
    const std::vector<std::string> rules = List.Rules();
    const int selected = List.StoreMemo(Selected, MemoLines());
    if (List.Rules() == rules && selected == before) return;
    ShowList(selected);
    // A rule that went or another selected rule: the memo shows the rule now selected.
    if (selected != before || List.Rules().size() != rules.size()) ShowRule(selected);
}

void TFrmDefinePatterns::New() {
    Note("BtnNewClick");
    // Stores first, so text typed in the memo is not lost when the memo is cleared.
    StoreMemo();
    // The new rule joins the list when the memo is stored with text in it.
    ShowList(-1);
    ShowRule(-1);
    MemoRule->setFocus();
}

void TFrmDefinePatterns::Remove() {
    Note("BtnRemoveClick");
    // The same condition as BtnRemove's enabled state: at least two rules and one selected.
    if (List.Rules().size() <= 1 || Selected < 0) return;
    const int next = List.Remove(Selected);
    ShowList(next);
    ShowRule(next);
}

void TFrmDefinePatterns::UpdateButtons() {
    BtnRemove->setEnabled(List.Rules().size() > 1 && Selected >= 0);
    BtnApply->setEnabled(!IsBlankText(MemoRule->toPlainText().toStdString()));
}

bool TFrmDefinePatterns::ParseSample() {
    // The routine's head shares the sample's first line, so that every line
    // of the trial file is the sample's line of the same number, and the
    // results and errors name the lines the editor shows.
    std::string source = "program test; procedure p; begin ";
    source += SampleCode->text().toStdString();
    // The sample always ends in a line break, so "end;" starts a line of its own; for a sample
    // "x;" the source is "program test; procedure p; begin x;\r\nend; begin p end.\r\n".
    if (!source.ends_with('\n')) source += "\r\n";
    source += "end; begin p end.\r\n";
    LBErrors->clear();
    PasPPrint1.ScopeResults.clear();
    PasPPrint1.InstrumentAction = tia_checkscope;
    // Warnings from the trial go through ErrorLines into LBErrors.
    PasPPrint1.WarningListbox = &ErrorLines;
    PatternLinesOfSource = true;
    // The guard clears PatternLinesOfSource on every way out, so it is set only for the trial.
    const auto sourceLinesOff = qScopeGuard([] { PatternLinesOfSource = false; });
    const TTrialResult result = RunTrialParse(PasPPrint1, source);
    // A failure reported by RunTrialParse joins the error list as one more line, with line number
    // 0.
    if (!result.Failure.empty()) ErrorLines.addLine(result.Failure, 0);
    TLineList results;
    // The temporary file's name is removed from every result line here and from every error line
    // below.
    for (const std::string_view line : PasPPrint1.ScopeResults)
        results.push_back(WithoutTempFileName(std::string(line), result.TempFile));
    PasPPrint1.ScopeResults = std::move(results);
    for (int i = 0; i < LBErrors->count(); ++i)
        LBErrors->item(i)->setText(
            text(WithoutTempFileName(LBErrors->item(i)->text().toStdString(), result.TempFile)));
    return result.Succeeded;
}

void TFrmDefinePatterns::Apply() {
    Note("BtnApplyClick");
    StoreMemo();
    // A blank memo is not tried; StoreMemo has already dealt with it.
    if (IsBlankText(MemoRule->toPlainText().toStdString())) return;
    // The rule as it is stored, so that the trial finds what the scope check finds.
    const std::string rule = MemoLinesToRule(MemoLines());
    bool succeeded = false;
    {
        const TEnabledRulesKeeper keeper;
        EnabledRules = {rule};
        // The statistics are reset under the single rule, so the dump below counts only this
        // trial.
        ResetPatternStatistic();
        succeeded = ParseSample();
    }
    if (!succeeded) {
        Pages->setCurrentWidget(LBErrors);
        return;
    }
    TLineList lines;
    // The results page lists the pattern statistics first and then the scope results.
    DumpPatternStatistic(lines);
    lines.append(PasPPrint1.ScopeResults);
    LBResults->clear();
    for (const std::string_view line : lines)
        LBResults->addItem(text(std::string(line)));
    Pages->setCurrentWidget(LBResults);
}

void TFrmDefinePatterns::Create() {
    Note("BtnCreateClick");
    LBResults->clear();
    bool succeeded = false;
    {
        const TEnabledRulesKeeper keeper;
        // The parse runs with the current EnabledRules; the keeper only puts them back afterwards.
        succeeded = ParseSample();
    }
    if (!succeeded) {
        Pages->setCurrentWidget(LBErrors);
        return;
    }
    std::vector<std::string> tokens;
    // The tokens are taken in the order PatternTokens holds them; their line numbers are not used.
    for (const auto& [token, line] : PasPPrint1.PatternTokens.Tokens())
        tokens.push_back(token);
    // The memo is replaced but not stored; it reaches the list at the next StoreMemo, and its
    // textChanged updates the buttons.
    MemoRule->setPlainText(text(CreatedRule(tokens, SampleCode->text().toStdString())));
}

void TFrmDefinePatterns::Export() {
    Note("BtnExportClick");
    // Stores first, so the file includes the rule being edited.
    StoreMemo();
    try {
        WriteRulesFile(EditFile->text().toStdString(), List.Rules());
    } catch (const std::exception& error) {
        Dialogs().error(this, DMStrings().GetText("@error"), text(error.what()));
        return;
    }
    // The file is opened on the desktop only after a write that did not throw.
    OpenFileWithDesktop(EditFile->text());
}

void TFrmDefinePatterns::Import() {
    Note("BtnImportClick");
    StoreMemo();
    std::vector<std::string> rules;
    try {
        rules = ReadRulesFile(EditFile->text().toStdString());
    } catch (const std::exception&) {
        // Any exception from ReadRulesFile ends the import without a message or change.
        return;  // a missing file imports nothing
    }
    List.Import(rules);
    // The selection index stays as it was; the memo is not reloaded.
    ShowList(Selected);
}

void TFrmDefinePatterns::accept() {
    Note("BtnOkClick");
    // The memo's last edit goes into the list before the dialog closes.
    StoreMemo();
    QDialog::accept();
}

bool TFrmDefinePatterns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MemoRule && event->type() == QEvent::FocusOut) StoreMemo();
    // The event always goes on to the base filter, so the memo still handles its own focus loss.
    return QDialog::eventFilter(watched, event);
}

// The line number is ignored. List refers to the LBErrors member and not to its value, because
// ErrorLines is built before the constructor's body creates the list widget.
void TFrmDefinePatterns::TErrorLines::addLine(const std::string& line, int) {
    List->addItem(text(line));
}

bool RunPatternEditor(QWidget* parent, std::vector<std::string>& rules) {
    TFrmDefinePatterns dialog(parent, rules);
    if (dialog.exec() != QDialog::Accepted) return false;
    // `rules` changes only on OK; Cancel leaves it as it was.
    rules = dialog.Rules();
    return true;
}
