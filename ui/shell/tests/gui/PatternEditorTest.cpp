// The code-pattern editor on Qt's offscreen platform: editing rules in the
// memo, import, the trial of a rule on the sample code with the real engine,
// and what OK and Cancel give back.

#include <filesystem>
#include <fstream>

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "engine/TempFactory.h"
#include "engine/analyses/CodePatternRules.h"
#include "engine/analyses/CodePatterns.h"
#include "ui/kit/Help.h"
#include "ui/kit/tests/support/RowPixels.h"
#include "ui/kit/tests/support/ScriptedDialogs.h"
#include "ui/shell/PatternEditor.h"

namespace {

using TRules = std::vector<std::string>;

// Drives the code-pattern editor through its public widgets and slots. Each test builds a
// TFrmDefinePatterns over a list of rules, puts text into the memo, the sample or the file edit,
// and calls StoreMemo, New, Import, Export, Create or Apply. It then reads Rules() or the results
// and errors pages. Apply and Create run their trial against the global EnabledRules, so those
// tests set it first and check that the trial leaves it alone. SetUrlOpener and TScriptedDialogs
// catch what would open a file or show a message, and Lines gathers a list widget's texts in row
// order.
QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines.append(list.item(i)->text());
    return lines;
}

TEST(PatternEditor, TheMemoShowsAndStoresRules) {
    TFrmDefinePatterns editor(nullptr, {"A; B", "C"});
    // Statements of a rule, separated by "; ", stand one per line in the memo, so "A; B" shows as
    // "A\nB".
    EXPECT_EQ(editor.MemoRule->toPlainText(), "A\nB");
    editor.MemoRule->setPlainText("A\nB");
    editor.StoreMemo();
    EXPECT_EQ(editor.Rules(), TRules({"A; B", "C"})) << "stored back unchanged";
    // A trailing line break is an empty last statement and comes back as a closing semicolon, so
    // "A\nB\n" is stored as "A; B;".
    editor.MemoRule->setPlainText("A\nB\n");
    editor.StoreMemo();
    EXPECT_EQ(editor.Rules(), TRules({"A; B;", "C"}));
    // Changing the current row loads that rule into the memo.
    editor.LBRules->setCurrentRow(1);
    EXPECT_EQ(editor.MemoRule->toPlainText(), "C");
    // Whitespace-only text counts as empty and removes the current rule, which leaves one rule.
    editor.MemoRule->setPlainText("  \n");
    editor.StoreMemo();
    EXPECT_EQ(editor.Rules(), TRules({"A; B;"})) << "an emptied memo removes its rule";
    EXPECT_FALSE(editor.BtnRemove->isEnabled());
    // With one rule left, emptying the memo keeps that rule rather than leaving the list empty.
    editor.MemoRule->clear();
    editor.StoreMemo();
    EXPECT_EQ(editor.Rules(), TRules({"A; B;"})) << "the last rule stays";
    // New with nothing typed adds nothing. The text typed after it is stored as a new last rule,
    // with its @1 placeholders kept as written.
    editor.New();
    EXPECT_EQ(editor.Rules().size(), 1u) << "New stores no blank rule";
    editor.MemoRule->setPlainText("X (@1)\nY (@1)");
    editor.StoreMemo();
    EXPECT_EQ(editor.Rules(), TRules({"A; B;", "X (@1); Y (@1)"}));
}

TEST(PatternEditor, ImportAddsOnlyNewRulesAndExportWritesThem) {
    QTemporaryDir folder;
    const QString file = folder.filePath("rules.txt");
    // Binary mode lets the CRLF endings and the blank line reach Import as written. "C" and "A; B"
    // already exist, so only the middle rule is new, and it is appended after the existing ones.
    std::ofstream(file.toStdString(), std::ios::binary)
        << "C\r\nNew (@1); Old (@1)\r\n\r\nA; B\r\n";
    TFrmDefinePatterns editor(nullptr, {"A; B", "C"});
    editor.EditFile->setText(file);
    editor.Import();
    EXPECT_EQ(editor.Rules(), TRules({"A; B", "C", "New (@1); Old (@1)"}));

    QUrl opened;
    // The opener records the URL that Export asks to open and reports success, so no desktop
    // program is started.
    SetUrlOpener([&opened](const QUrl& url) { return opened = url, true; });
    const QString exported = folder.filePath("out.txt");
    editor.EditFile->setText(exported);
    editor.Export();
    // The opener is reset before the checks, so nothing later reaches the lambda that refers to
    // this test's local.
    SetUrlOpener({});
    // Reading the exported file back with ReadRulesFile gives exactly the editor's rules, and the
    // URL opened is that file.
    EXPECT_EQ(ReadRulesFile(exported.toStdString()), editor.Rules());
    EXPECT_EQ(opened.toLocalFile(), exported);

    // From here on, message boxes are recorded instead of shown. The export into a folder that
    // does not exist must give exactly one error box.
    TScriptedDialogs dialogs;
    editor.EditFile->setText(folder.filePath("no/such/folder/rules.txt"));
    editor.Export();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, TScriptedDialogs::TKind::Error);
}

TEST(PatternEditor, ApplyReportsTheDamagedPattern) {
    const TRules enabledBefore = {"something else"};
    EnabledRules = enabledBefore;
    const std::size_t listed = TempFactory.Files().size();
    TFrmDefinePatterns editor(nullptr, BuiltInRules());
    // Row 6 of the built-in rules is BeginPaint (@1); EndPaint (@1). The sample it is tried on
    // calls BeginPaint with h1 and EndPaint with h2, so the single match is reported damaged, with
    // the mismatch of @1.
    editor.LBRules->setCurrentRow(6);
    ASSERT_EQ(editor.MemoRule->toPlainText(), "BeginPaint (@1)\nEndPaint (@1)");
    editor.Apply();
    // The trial neither changes the global EnabledRules nor leaves more files listed in
    // TempFactory than there were before Apply.
    EXPECT_EQ(EnabledRules, enabledBefore);
    EXPECT_EQ(TempFactory.Files().size(), listed);
    // A trial that runs switches the pages to the results list.
    ASSERT_EQ(editor.Pages->currentWidget(), editor.LBResults);
    const QStringList results = Lines(*editor.LBResults);
    EXPECT_TRUE(results.contains("--- 1 code patterns found; 1 were damaged ---"))
        << results.join('\n').toStdString();
    bool incomplete = false;
    bool problem = false;
    // Both the Incomplete heading and the @1 mismatch must appear somewhere in the results. No
    // line may contain "wkh" or a ".pas" name.
    for (const QString& line : results) {
        incomplete |= line.contains("Incomplete Code Pattern");
        problem |= line.endsWith("expected @1=\"h1\", but got \"h2\"");
        EXPECT_FALSE(line.contains("wkh")) << line.toStdString();
        EXPECT_FALSE(line.contains(".pas")) << line.toStdString();
    }
    EXPECT_TRUE(incomplete);
    EXPECT_TRUE(problem) << results.join('\n').toStdString();
}

TEST(PatternEditor, ASyntaxErrorShowsTheErrors) {
    EnabledRules = {};
    TFrmDefinePatterns editor(nullptr, BuiltInRules());
    // A statement that cannot be parsed makes Apply show the errors page instead of the results.
    // That page must have at least one line, and no line may contain "wkh".
    editor.SampleCode->setText("if then begin\r\n");
    editor.Apply();
    EXPECT_EQ(editor.Pages->currentWidget(), editor.LBErrors);
    EXPECT_GT(editor.LBErrors->count(), 0);
    for (const QString& line : Lines(*editor.LBErrors))
        EXPECT_FALSE(line.contains("wkh")) << line.toStdString();
    // Even a failed trial leaves EnabledRules as it was, which here is empty.
    EXPECT_TRUE(EnabledRules.empty());
}

TEST(PatternEditor, CreateMakesARuleThatFindsItsSample) {
    EnabledRules = {};
    TFrmDefinePatterns editor(nullptr, BuiltInRules());
    // Create turns the default sample into a rule with its tokens separated by single spaces. It
    // keeps the sample's own names, h1 and h2, rather than placeholders, so the trial finds the
    // rule with nothing damaged.
    editor.Create();
    const QString rule = editor.MemoRule->toPlainText();
    EXPECT_TRUE(rule.contains("BeginPaint ( h1 ) ;") && rule.contains("EndPaint ( h2 )"))
        << rule.toStdString();
    EXPECT_FALSE(rule.startsWith("begin")) << "the routine's first token is left out";
    editor.Apply();
    ASSERT_EQ(editor.Pages->currentWidget(), editor.LBResults);
    EXPECT_TRUE(Lines(*editor.LBResults).contains("--- 1 code patterns found; 0 were damaged ---"))
        << Lines(*editor.LBResults).join('\n').toStdString();
}

TEST(PatternEditor, OkReplacesTheRulesCancelKeepsThem) {
    for (const bool ok : {false, true}) {
        TRules rules = {"A", "B"};
        // This runs once the modal editor's own event loop has started, because RunPatternEditor
        // blocks until the dialog closes. It changes row 0 to "Z", starts a new rule "C" without
        // storing it, then clicks OK or Cancel.
        QTimer::singleShot(0, [ok] {
            auto* editor = qobject_cast<TFrmDefinePatterns*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editor->LBRules->setCurrentRow(0);
            editor->MemoRule->setPlainText("Z");
            editor->StoreMemo();
            editor->New();
            editor->MemoRule->setPlainText("C");
            (ok ? editor->BtnOk : editor->BtnCancel)->click();
        });
        EXPECT_EQ(RunPatternEditor(nullptr, rules), ok);
        // OK returns true and also takes the unstored memo text, giving {"Z", "B", "C"}. Cancel
        // returns false and leaves the caller's vector as it was.
        EXPECT_EQ(rules, ok ? TRules({"Z", "B", "C"}) : TRules({"A", "B"}));
    }
}

// The test's own reading of Pascal statements: words, numbers, strings
// (with doubled quotes), the two-character operators and single characters.
QStringList PascalTokens(const QString& code) {
    // Alternatives are tried in order. Quoted strings with doubled quotes come first, so 'It''s '
    // is one token. Then come words, numbers, and the two-character operators ahead of the
    // single-character fallback, so := is not split into : and =. For example, "Count-1" gives
    // Count, -, 1.
    static const QRegularExpression token(
        R"('(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_]*|\d+(?:\.\d+)?|:=|<=|>=|<>|\.\.|\S)");
    QStringList tokens;
    for (auto match = token.globalMatch(code); match.hasNext();)
        tokens << match.next().captured();
    return tokens;
}

// "Create" turns the sample into a rule of all its tokens in its own
// spelling: operators, strings and mixed case included. The rule then finds
// its sample, complete.
TEST(PatternEditor, CreateKeepsEveryTokenInItsSpelling) {
    const std::vector<QString> samples{
        "for i := 0 to Count-1 do\r\n  Items[i].Free;",
        "x := a - b * (c + 1) / D;",
        "ShowMessage('Hello World');",
        "s := 'It''s ' + IntToStr(-5);",
        "if (Count >= 2) and not Done then Exit;",
        "FDC := GetDC(Handle);\r\nReleaseDC(Handle, FDC);",
        "p^.Next := @Item; Ok := b <> c;",
    };
    for (const QString& sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        EnabledRules = {};
        TFrmDefinePatterns editor(nullptr, BuiltInRules());
        editor.SampleCode->setText(sample + "\r\n");
        editor.Create();
        const QString rule = editor.MemoRule->toPlainText();
        // The expected rule is the tokens joined by one space, plus a trailing space. "x := a - b
        // * (c + 1) / D;" becomes "x := a - b * ( c + 1 ) / D ; ", and the two statements of the
        // GetDC sample stay on that one line.
        EXPECT_EQ(rule, PascalTokens(sample).join(' ') + ' ');
        editor.Apply();
        ASSERT_EQ(editor.Pages->currentWidget(), editor.LBResults) << rule.toStdString();
        EXPECT_TRUE(
            Lines(*editor.LBResults).contains("--- 1 code patterns found; 0 were damaged ---"))
            << rule.toStdString() << "\n"
            << Lines(*editor.LBResults).join('\n').toStdString();
    }
}

// Apply names the lines of the sample as the editor shows it: the lines that
// hold the pattern's first and last statements, wherever they stand.
TEST(PatternEditor, ApplyNamesTheLinesOfTheSample) {
    const std::vector<QString> samples{
        "for i := 0 to Count do\r\nbegin\r\n  BeginPaint(h1);\r\n  EndPaint(h2);\r\nend;\r\n",
        "BeginPaint(h1); EndPaint(h2);\r\n",
        "{ a comment\r\n  of two lines }\r\n\r\nif a then\r\n  BeginPaint(h1)\r\nelse\r\n"
        "  x := 1;\r\n\r\n\r\nEndPaint(h2);\r\n",
    };
    for (const QString& sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        EnabledRules = {};
        TFrmDefinePatterns editor(nullptr, {"BeginPaint (@1); EndPaint (@1)"});
        editor.SampleCode->setText(sample);
        editor.Apply();
        ASSERT_EQ(editor.Pages->currentWidget(), editor.LBResults);
        // Splitting the sample at CRLF gives the editor's line numbering. lineOf returns the
        // 1-based line that holds a word, or 0 if none does.
        const QStringList shown = sample.split("\r\n");
        const auto lineOf = [&shown](const char* word) {
            for (int i = 0; i < shown.size(); ++i)
                if (shown[i].contains(word)) return i + 1;
            return 0;
        };
        const QRegularExpression expected(
            QString("\\blines %1 - %2\\b").arg(lineOf("BeginPaint")).arg(lineOf("EndPaint")));
        const QStringList results = Lines(*editor.LBResults);
        // The rule's @1 sees h1 and then h2, so each sample gives exactly one Incomplete heading,
        // and that heading must name those lines.
        EXPECT_EQ(results.filter("Incomplete Code Pattern").size(), 1)
            << results.join('\n').toStdString();
        EXPECT_EQ(results.filter(expected).size(), 1) << expected.pattern().toStdString() << "\n"
                                                      << results.join('\n').toStdString();
    }
}

// A selected result line of any kind stands in the desktop's selection
// colours, all its text in the selection's text colour.
TEST(PatternEditor, TheSelectedResultTakesTheDesktopsSelectionColours) {
    TFrmDefinePatterns editor(nullptr, {"A"});
    editor.resize(640, 400);
    // The editor is shown and sized so the rows are really painted for the pixel check.
    editor.show();
    editor.Pages->setCurrentWidget(editor.LBResults);
    // These are the two kinds of result line: a heading with a quoted part and an indented pattern
    // line. The shared pixel helper checks each with its own colour.
    editor.LBResults->addItems(
        {"x.pas, lines 12 - 30, \"Incomplete\" Code Pattern", "     try finally end"});
    ExpectSelectedRowsInSelectionColours(*editor.LBResults,
                                         {{0, "line with a quoted part", QColor(0, 0x80, 0)},
                                          {1, "pattern text", QColor(0, 0, 0xFF)}});
}

}  // namespace
