/*
 * Parses a whole Pascal source file and writes it out formatted. ParseCompilationUnit picks the
 * form from the first word: a unit with heading, interface and implementation; a program or
 * library; a package with requires and contains clauses; or a bare block with no heading. Each
 * declaration section is handed to the declaration, routine, statement and expression parsers. A
 * unit writes its symbol file when its interface ends, and programs, libraries and bare blocks
 * write theirs after the block; nothing is written in CGI mode. Every form except a unit's
 * interface ends in ParseFileEnd.
 */
#include "UnitGrammar.h"

#include <filesystem>
#include <utility>

#include "PasPPrint.h"
#include "PascalGrammar.h"
#include "Utilities.h"

namespace {

// The mark that ParseFileEnd appends after the text that follows "end.".
constexpr char kEndOfFile = '\x1A';
// What ends the declarations of a program or implementation part.
const TGrammarWordSet kProgramBlockEnds{" begin end "};
// The words that start a declaration section or clause.
const TGrammarWordSet kSectionWords{" uses const label resourcestring type var threadvar exports "};

}  // namespace

void TUnitGrammar::ParseCompilationUnit() {
    // Only a unit sets the flag, and only while its interface section is parsed.
    State.InInterfacePart = false;
    WriteLeadingComments();
    const std::string first = Peek();
    if (first == "unit") {
        ParseHeading(false);
        State.InInterfacePart = true;
        ParseInterfaceSection();
        State.InInterfacePart = false;
        ParseProgramBlock(false);
    } else if (first == "program" || first == "library") {
        ParseHeading(first == "program");
        ParseProgramBlock(true);
    } else if (first == "package") {
        ParseHeading(false);
        ParsePackage();
    } else {
        // A file without a heading opens a nameless unit under the file's name and is parsed as a
        // program block, which writes the symbol file.
        Symbols().OpenUnit({}, Engine.FileName());
        ParseProgramBlock(true);
    }
}

void TUnitGrammar::ParseHeading(bool parameters) {
    Keyword();
    const std::string name = G.Expressions.ParseQualifiedIdent();
    // Only a program heading may carry a parameter list.
    if (parameters && PeekIs("(")) ParseProgramParameters();
    G.Declarations.ParseHints();
    ExpectSemicolon();
    // The unit opens after the heading's semicolon. The two line ends leave a blank line after the
    // heading.
    Symbols().OpenUnit(name, Engine.FileName());
    NewLine();
    NewLine();
}

// "program P(Input, Output);": classic Pascal names the program's files.
void TUnitGrammar::ParseProgramParameters() {
    JoinNext();
    Token("(");
    JoinNext();
    // The list ends at ")" or at the first name without a following comma.
    while (!AtEnd() && !PeekIs(")")) {
        Identifier();
        if (!PeekIs(",")) break;
        ReadSeparator();
    }
    JoinNext();
    Token(")");
}

void TUnitGrammar::ParseInterfaceSection() {
    Keyword("interface");
    NewLine();
    NewLine();
    while (!AtEnd() && !PeekIs("implementation")) {
        ParseDeclarationSection();
        // A uses clause taken out whole sets UsesClauseRemoved. std::exchange clears the flag and
        // skips the line end, so no empty line is left where the clause was.
        if (!std::exchange(State.UsesClauseRemoved, false)) NewLine();
        W.Progress();
    }
    // Written when the interface ends, before "implementation" is consumed or any implementation
    // declaration is parsed.
    WriteSymbolFile();
    Keyword("implementation");
    NewLine();
    NewLine();
}

void TUnitGrammar::WriteSymbolFile() {
    if (CgiMode) return;
    // The name is the output file with the extension ".wks": out/Main.pas gives out/Main.wks.
    Symbols().WriteSymbolFile(
        std::filesystem::path(Engine.OutFile).replace_extension(".wks").string());
}

void TUnitGrammar::ParseDeclarationSection() {
    // Peeked before Keyword consumes it, so the branches below can test the word.
    const std::string keyword = Peek();
    Keyword();
    if (keyword == "type") {
        G.Declarations.ParseTypeSection();
    } else if (keyword == "var" || keyword == "threadvar") {
        G.Declarations.ParseVarSection();
    } else if (keyword == "uses") {
        G.Routines.ProcessUsesClause();
    } else if (keyword == "label") {
        G.Routines.ParseLabelSection();
    } else if (keyword == "resourcestring") {
        G.Declarations.ParseResourceStringSection();
    } else if (keyword == "exports") {
        // The exports list is indented one step under its keyword and is followed by a line end.
        IndentStep();
        G.Routines.ParseExportsSection();
        UnindentStep();
        NewLine();
    } else if (keyword == "const") {
        G.Declarations.ParseConstSection();
    } else if (IsWordIn(keyword, " procedure constructor destructor ")) {
        G.Declarations.ParseProcedureHeading(2);
    } else if (keyword == "function") {
        G.Declarations.ParseFunctionHeading(2);
    } else {
        W.ReportError("!Unknown declaration type: " + W.CurrentToken);
    }
}

void TUnitGrammar::ParseProgramBlock(bool writeSymbols) {
    // With ExtendsUses set and no uses clause of its own, the block gets an inserted one.
    if (Engine.ExtendsUses && !PeekIs("uses")) {
        Probes().InsertUsesClause(Engine);
        FormatOnlyAfterUses();
    }
    while (!AtEnd() && !PeekIn(kProgramBlockEnds)) {
        // A line end follows only items that return true. Special comments, routines taken back
        // out, stray semicolons and removed clauses return false.
        if (ParseImplementationItem()) NewLine();
        W.Progress();
    }
    // Emitted once the declarations are done, before "begin" or the final "end".
    Strings().EmitTypedConstantTranslator();
    if (PeekIs("begin")) {
        ParseSpecialBlock("(Unit-Init)");
        // The main block is charted as "(Unit-Init)". A line end is added only when the current
        // line holds text.
        if (!W.LineIsBlank()) NewLine();
        G.Statements.ParseBlockEnd();
    } else {
        WriteLeadingComments();
        Keyword("end");
    }
    ParseFileEnd();
    if (writeSymbols) WriteSymbolFile();
    if (Acting(tia_checkscope)) {
        // UsedUnits is copied into name and line pairs for the report of units never referenced.
        const std::vector<std::pair<std::string, int>> units(Engine.UsedUnits.begin(),
                                                             Engine.UsedUnits.end());
        Symbols().ReportUnreferencedUnits(units, Engine.ScopeResults);
    }
    // The scope closes after the report, with the same check-scope flag.
    Symbols().CloseScope(Acting(tia_checkscope));
}

void TUnitGrammar::ParseSpecialBlock(const std::string& name) {
    // The block's name reaches the routine name, the probes and a new chart before its statements
    // are parsed into that chart. ParseImplementationItem closes the indent opened here with
    // UnindentStep.
    State.RoutineName = name;
    Probes().SetRoutineName(Engine, name);
    const TChartBlockId chart = Charts().AddChart(name);
    Keyword();
    IndentStep();
    NewLine();
    G.Statements.ParseStatementList(chart);
}

void TUnitGrammar::ParseFileEnd() {
    JoinNext();
    Token(".");
    // The text after "end." keeps its own white space.
    DropBlank();
    // The text after "end." stays as it is; the end-of-file mark follows it
    // once, also when the file already ends with one, and never wraps.
    const std::string rest = W.CopyRestOfInput();
    // The copied tail is searched for the mark anywhere, not only at its end.
    if (rest.find(kEndOfFile) != std::string::npos) return;
    const bool wrapAllowed = W.WrapAllowed;
    // The caller's wrap setting is saved and restored around this one write.
    W.WrapAllowed = false;
    W.EmitText(std::string(1, kEndOfFile));
    W.WrapAllowed = wrapAllowed;
}

bool TUnitGrammar::ParseImplementationItem() {
    std::string special;
    // A special comment is placed on its own and returns false, so no line end follows it.
    if (S.PeekSpecialComment(special, 255)) {
        W.PlaceNextComment();
        return false;
    }
    // Taken before "class" is consumed, so a class method's start includes that word.
    const TRoutineStart start{W.OutputLine, W.LastCodeLine};
    if (PeekIs("class")) Keyword();
    const std::string keyword = Peek();
    if (IsWordIn(keyword, kRoutineWords)) {
        const std::size_t before = OutputPosition();
        // A parameterless "procedure X;" whose name DropsRoutine accepts is parsed in full and
        // then taken back out of the output.
        const bool oldTranslator =
            keyword == "procedure" && PeekAt(3) == ";" && Strings().DropsRoutine(PeekAt(2));
        Keyword();
        if (keyword == "function")
            G.Routines.ParseFunction(start);
        else
            G.Routines.ParseProcedure(start);
        // When the output cannot be taken back, the routine stays and gets a line end like any
        // other item.
        if (oldTranslator && W.GoBackTo(before)) return false;
    } else if (keyword == "initialization" || keyword == "finalization") {
        // The translator comes before the block's keyword.
        Strings().EmitTypedConstantTranslator();
        ParseSpecialBlock(keyword);
        UnindentStep();
        // A blank current line is reduced instead of getting another line end.
        if (W.LineIsBlank())
            ReduceBlankLine();
        else
            NewLine();
    } else if (keyword == ";") {
        // A stray ";" is left out; the comments before it stay, and so does
        // the text before them.
        while (W.PlaceNextComment()) {
        }
        // The comments were placed first, so going back to `before` drops only the semicolon.
        const std::size_t before = OutputPosition();
        Token();
        W.GoBackTo(before);
        return false;
    } else if (IsWordIn(keyword, kSectionWords)) {
        ParseDeclarationSection();
        // A clause taken out whole leaves no lines behind.
        return !std::exchange(State.UsesClauseRemoved, false);
    } else {
        // The word is consumed before the error is reported, so the loop in ParseProgramBlock
        // moves past it instead of peeking the same word again.
        Keyword();
        W.ReportError("!Unexpected keyword: " + W.CurrentToken);
    }
    return true;
}

void TUnitGrammar::ParsePackage() {
    // A package may have neither clause. "contains" is set apart from what comes before by a line
    // end.
    if (PeekIs("requires")) ParsePackageClause(false);
    if (PeekIs("contains")) {
        NewLine();
        ParsePackageClause(true);
    }
    // A package writes no symbol file.
    Keyword("end");
    ParseFileEnd();
}

void TUnitGrammar::ParsePackageClause(bool contains) {
    Keyword();
    IndentStep();
    NewLine();
    while (!AtEnd()) {
        std::string entry = G.Expressions.ParseQualifiedIdent();
        // For an entry "U in 'file'", the token after "in" replaces the unit name.
        if (contains && PeekIs("in")) {
            Keyword();
            Token();
            entry = W.CurrentToken;
        }
        // Each contained unit is recorded with the source found for it and the current output line
        // plus one.
        if (contains) Engine.UsedUnits.emplace(G.Routines.FindUnitSource(entry), W.OutputLine + 1);
        JoinNext();
        const bool last = !PeekIs(",");
        // Each entry but the last is followed by a comma and a line end; the last one ends the
        // clause with a semicolon.
        Token(last ? ";" : ",");
        if (last) break;
        NewLine();
    }
    UnindentStep();
    NewLine();
    NewLine();
}
