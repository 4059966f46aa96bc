#pragma once
// The statement half of the grammar: statement lists and separators, labels,
// every structured statement, simple statements and assembler bodies. Lays
// statements out by the options (styles, begin/end removal and insertion,
// empty statements, kept blank lines, case labels), counts complexity and
// nesting for the routine metrics, builds structure-chart blocks under
// tia_structo and calls the probes where a block is entered and left.
//
// Structured rules take the chart block their chart goes into
// (kNoChartBlock outside tia_structo).

#include <string>
#include <vector>

#include "engine/grammar/GrammarStage.h"
#include "engine/grammar/StatementExtent.h"

class TStatementGrammar : public TGrammarStage {
  public:
    using TGrammarStage::TGrammarStage;

    // Statements up to a block end; returns how many were read.
    int ParseStatementList(TChartBlockId chart);
    void SkipSeparators();
    void ParseStatement(TChartBlockId chart);
    void ParseStructuredStatement(TChartBlockId chart);
    void ParseCompoundStatement(TChartBlockId chart);
    // The statement after then, else or do; `text` names it in end comments.
    void ParseSubStatement(const std::string& text, TChartBlockId chart, bool elsePart);
    void ParseIf(TChartBlockId chart);
    void ParseCase(TChartBlockId chart);
    void ParseRepeat(TChartBlockId chart);
    void ParseWhile(TChartBlockId chart);
    void ParseFor(TChartBlockId chart);
    void ParseWith(TChartBlockId chart);
    void ParseTry(TChartBlockId chart);
    void ParseExceptPart(TChartBlockId chart);
    void ParseExceptionHandler(TChartBlockId chart);
    // Every simple statement (assignment, call, goto, raise) is one plain block of the chart,
    // headed by the `label` ("name:") of a labelled statement when there is one.
    void ParseSimpleStatement(TChartBlockId chart, const std::string& label = {});
    // Comments before "end" on their own lines, then "end" one step left.
    void ParseBlockEnd();
    // The lines of an assembler body up to its "end", and a line break.
    void ParseAsmBody();
    // An optional ";" and a new line unless "end" follows.
    void EndDeclaration();

  private:
    // One pass over the branches of a case, recording each label's width;
    // `pad` (pass 2 of right-aligned labels) holds the widths of pass 1.
    void ParseCaseBranches(TChartBlockId chart, const std::vector<int>& pad,
                           std::vector<int>& widths);
    int ParseCaseBranch(TChartBlockId chart, int pad, int maxWidth);
    void ParseCaseLabels();
    void ParseCaseElse(TChartBlockId chart);
    // A plain block of its own for the label of a statement that is no simple statement
    // (structured, assembler, empty), so that the chart shows where a goto leads.
    void AddLabelBlock(TChartBlockId chart, const std::string& label);
    // The statement ahead as the source shows it in every configuration.
    TStatementExtent ExtentAhead() const;
    // Wraps the statement ahead, whose extent is `extent`, in an inserted
    // begin and end (with probes).
    void ParseWrapped(TChartBlockId chart, const TStatementExtent& extent);
    // Writes the comments before a begin. Returns the output positions of
    // those that start their line at the indentation: without the pair they
    // precede a plain statement, and stand in its column.
    std::vector<std::size_t> WriteCommentsBeforeBegin();
    // The comments that WriteCommentsBeforeBegin reported can still be moved:
    // no text copied as it stands (excluded code) follows them.
    bool MayRewriteFrom(const std::vector<std::size_t>& commentStarts) const;
    // Takes the begin of a one-statement compound out of the output, from
    // `cutFrom` to `bodyStart` (where the statement's line begins), and moves
    // the statement's lines left to `plainIndent`; `joinFirstLine`: the
    // statement continues the line where begin stood. The comments that
    // `commentStarts` names (before `cutFrom`) move to the statement's column.
    // False, with nothing changed, where that could touch more than layout
    // (comments in the body, raw text).
    bool RemoveBegin(std::size_t cutFrom, std::size_t bodyStart, bool joinFirstLine,
                     int plainIndent, const std::vector<std::size_t>& commentStarts);
    // "if"/"while", the condition and "then"/"do"; the chart block of the
    // statement goes to `block`. Returns the condition as written.
    std::string ParseCondition(const std::string& keyword, const std::string& ending,
                               TChartBlockId chart, TChartBlockKind kind, TChartBlockId& block);
    // Writes the end comment that the last structured statement left;
    // `readsSemicolon` as for WriteEndComment.
    void FlushEndComment(bool readsSemicolon = true);
    // A call inserted by an earlier run of the action is the next token.
    bool InsertedCallAhead();
    // The same, unless a marker stands before it (the marked statement
    // removes it and writes its own).
    bool OldCallAhead();
    // Takes out the call an earlier run inserted (OldCallAhead): the text
    // reads on as if it had never stood there.
    void SkipOldCall();
    // An instrumentation marker stands before the next statement.
    bool MarkerAhead();
    // Places the comments before the next code token; true when one of them
    // is an instrumentation marker.
    bool PlaceCommentsFindingMarker();
    void StartCapture(std::string& saved, bool& wasCapturing);
    std::string EndCapture(const std::string& saved, bool wasCapturing);
    void AsmLine();
    bool AsmLabelEnds();
    void AsmInstruction(bool opcodeRead);
    // Takes back the ";" (one or a run) that ends the output written since
    // `from`.
    void DropTrailingSeparators(std::size_t from);
    // A statement that follows another in a list must be separated from it
    // by a ";": an error when the last token read is none.
    void ExpectSeparatorRead();
    // White space (or the end of the file) follows the last token read.
    bool BlankFollowsToken() const;
};
