// The main window's edit commands on the source viewer, Paste as, and the
// scope check (menu, "-k" and the "-kh" HTML file).

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "CodePatterns.h"
#include "DialogService.h"
#include "ErrorList.h"
#include "FormTexts.h"
#include "MainWindow.h"
#include "MessageCatalogue.h"
#include "TempFactory.h"
#include "Trace.h"

namespace {

// Any non-empty text on the system clipboard enables Paste and the Paste as items.
bool clipboardHoldsText() {
    return !QApplication::clipboard()->text().isEmpty();
}

// `line` with the characters that HTML gives a meaning written as entities.
std::string htmlEscaped(const std::string& line) {
    // Replaces the four characters that start markup or end a quoted attribute; apostrophes pass
    // through unchanged. Example: a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
    std::string escaped;
    for (char ch : line) {
        switch (ch) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += ch;
        }
    }
    return escaped;
}

}  // namespace

// Each edit item forwards its command through a lambda that captures the command by value.
// SourceViewer is read when the item fires, not when it is connected. The Edit menu's enabled
// states are refreshed just before the menu opens.
void TFrmMainWickamNormal::ConnectEditCommands() {
    using TEdit = ISourceViewer::TEdit;
    const struct {
        const char* Item;
        TEdit Command;
    } edits[] = {
        {"Undo1", TEdit::Undo},           {"Cut1", TEdit::Cut},           {"Copy1", TEdit::Copy},
        {"Paste1", TEdit::Paste},         {"Delete1", TEdit::Delete},     {"Find1", TEdit::Find},
        {"FindAgain1", TEdit::FindAgain}, {"GotoLine1", TEdit::GotoLine},
    };
    for (const auto& edit : edits)
        connect(Menu.item(edit.Item), &QAction::triggered, this,
                [this, command = edit.Command] { SourceViewer->Edit(command); });
    connect(Menu.item("File2"), &QAction::triggered, this, [this] { PasteAs(TPasteAs::File); });
    connect(Menu.item("Procedure1"), &QAction::triggered, this,
            [this] { PasteAs(TPasteAs::Procedure); });
    connect(Menu.item("Block1"), &QAction::triggered, this, [this] { PasteAs(TPasteAs::Block); });
    connect(Menu.Menus.value("Edit1"), &QMenu::aboutToShow, this, [this] { UpdateEditMenu(); });
}

void TFrmMainWickamNormal::UpdateEditMenu() {
    // In server mode, or without a viewer, the menu keeps whatever enabled states it had.
    if (!SourceViewer || ServerMode) return;
    const ISourceViewer::TEditState state = SourceViewer->EditState();
    const bool text = clipboardHoldsText();
    Menu.item("PasteAs1")->setEnabled(text);
    for (const char* item : {"File2", "Procedure1", "Block1"})
        Menu.item(item)->setEnabled(text);
    // Without an editor only the Paste as items are updated; the plain edit items keep their
    // previous states.
    if (!state.HasEditor) return;
    Menu.item("Paste1")->setEnabled(text);
    Menu.item("Undo1")->setEnabled(state.CanUndo);
    for (const char* item : {"Cut1", "Copy1", "Delete1"})
        Menu.item(item)->setEnabled(state.HasSelection);
}

void TFrmMainWickamNormal::PasteAs(TPasteAs kind) {
    // Indexed by the numeric value of `kind`, so this order has to follow TPasteAs: File,
    // Procedure, Block.
    static const char* const kTrace[] = {"File2", "Procedure1", "Block1"};
    NoteLastAction(kTrace[static_cast<int>(kind)]);
    if (!SourceViewer) {
        NotAvailableFor(kTrace[static_cast<int>(kind)]);
        return;
    }
    const QString clipboard = QApplication::clipboard()->text();
    // A trailing newline is added so the wrapping lines start on a line of their own; an empty
    // clipboard stays empty.
    const QString body =
        clipboard.isEmpty() || clipboard.endsWith('\n') ? clipboard : clipboard + "\n";
    QString text = clipboard;
    // File pastes the raw clipboard text. Procedure places the text as declarations before an
    // empty main block, and Block places it between begin and end. Example: "x := 1;" pasted as
    // Block gives "Program Dummy;\nbegin\nx := 1;\nend.".
    if (kind == TPasteAs::Procedure) text = "Program Dummy;\n" + body + "\nbegin\nend.";
    if (kind == TPasteAs::Block) text = "Program Dummy;\nbegin\n" + body + "end.";
    SourceViewer->NewFileWithText(text);
    UpdateMenuState();
}

void TFrmMainWickamNormal::CheckScopes1Click() {
    NoteLastAction("CheckScopes1");
    const TBusyScope busy(EngineBusy);
    // The active file is saved first because the engine is given the file's name, not the viewer's
    // text.
    SourceViewer->SaveActiveFile();
    ScopeCheckWindow->HideResults();
    FrmErrors()->clear();
    PasPPrint1.SetFileName(SourceViewer->ActiveFileName().toStdString());
    // Sets the engine up for a scope check: no charts, warnings go to the error list, and results
    // are cleared so that AfterScope sees only this run's findings.
    PasPPrint1.InstrumentAction = tia_checkscope;
    PasPPrint1.Charts = nullptr;
    PasPPrint1.WarningListbox = &FrmErrors()->warningList();
    PasPPrint1.ScopeResults.clear();
    ResetPatternStatistic();
    // Parse output is shown only when the parse succeeds; errors and scope results are shown in
    // either case.
    if (PasPPrint1.ParserExecute()) ShowParseOutput();
    ShowErrorsWhenAny();
    AfterScope();
}

void TFrmMainWickamNormal::AfterScope() {
    NoteLastAction("AfterScope");
    std::vector<std::string>& results = PasPPrint1.ScopeResults;
    const bool found = !results.empty();
    // Each report item is enabled only when results exist, the command is available and a
    // scope-check window is present.
    for (const char* item : {"ReportScope1", "AnomalieResults1"})
        Menu.item(item)->setEnabled(found && CommandAvailable(item) && ScopeCheckWindow);
    if (!found) Dialogs().information(this, "Information", Texts->GetText("@noscope"));
    // The pattern statistics are dumped even when nothing was found.
    DumpPatternStatistic(results);
    if (found && ScopeCheckWindow) ScopeCheckWindow->ShowResults(results);
    Menu.UpdateSubmenus();
}

// Runs the same scope check on a named file without the source viewer and always returns the path
// of a newly written HTML file.
std::string TFrmMainWickamNormal::CheckScopesHTML(const std::string& fileName) {
    NoteLastAction("CheckScopesHTML");
    FrmErrors()->clear();
    PasPPrint1.SetFileName(fileName);
    PasPPrint1.InstrumentAction = tia_checkscope;
    PasPPrint1.Charts = nullptr;
    PasPPrint1.WarningListbox = &FrmErrors()->warningList();
    PasPPrint1.ScopeResults.clear();
    bool parsed = false;
    {
        const TBusyScope busy(EngineBusy);
        // A parser exception is logged as the last action and counts as a failed parse, so the
        // caller still gets an HTML file that reports syntax errors.
        try {
            parsed = PasPPrint1.ParserExecute();
        } catch (const std::exception& error) {
            NoteLastAction(std::string("CheckScopesHTML: ") + error.what());
        }
    }
    const std::string htmlFile = TempFactory.TempFile(".html");
    // Binary mode keeps the "\n" line ends unchanged, and trunc empties the temporary file if it
    // already exists.
    std::ofstream html(htmlFile, std::ios::binary | std::ios::trunc);
    if (!parsed) {
        html << "<b>The source text contain one or more syntactical errors.</b>\n";
        return htmlFile;
    }
    html << "<b>Results of \"Scope Check\"</b><br>\n";
    if (PasPPrint1.ScopeResults.empty()) html << "No errors or anomalies were found.\n";
    // Each result line is HTML-escaped and ends with a line break.
    for (const std::string& line : PasPPrint1.ScopeResults)
        html << htmlEscaped(line) << "<br>\n";
    return htmlFile;
}
