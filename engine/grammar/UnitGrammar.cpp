#include "engine/grammar/UnitGrammar.h"

#include <filesystem>
#include <utility>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/PascalGrammar.h"

namespace {

constexpr char kEndOfFile = '\x1A';
// What ends the declarations of a program or implementation part.
const TGrammarWordSet kProgramBlockEnds{" begin end "};
// The words that start a declaration section or clause.
const TGrammarWordSet kSectionWords{" uses const label resourcestring type var threadvar exports "};

// A section's text as it joins the others: without the blank lines at its
// end, closed by one line break. Statements of another unit may follow a
// statement part, so its last statement gets the ";" that the layout leaves
// out before a section keyword (on a line of its own after a line comment).
std::string CollectedSection(std::string text, bool statements) {
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string::npos) return {};
    text.erase(last + 1);
    if (statements && text.back() != ';') {
        const std::size_t lineStart = text.find_last_of('\n');
        const bool lineComment =
            text.find("//", lineStart == std::string::npos ? 0 : lineStart) != std::string::npos;
        text += lineComment ? "\n;" : ";";
    }
    return text + "\n";
}

}  // namespace

void TUnitGrammar::ParseCompilationUnit() {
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
        Symbols().OpenUnit({}, Engine.OutFile);
        ParseProgramBlock(true);
    }
}

void TUnitGrammar::ParseHeading(bool parameters) {
    Keyword();
    const std::string name = G.Expressions.ParseQualifiedIdent();
    if (parameters && PeekIs("(")) ParseProgramParameters();
    G.Declarations.ParseHints();
    ExpectSemicolon();
    Symbols().OpenUnit(name, Engine.OutFile);
    NewLine();
    NewLine();
}

// "program P(Input, Output);": classic Pascal names the program's files.
void TUnitGrammar::ParseProgramParameters() {
    JoinNext();
    Token("(");
    JoinNext();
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
    SwitchPackageSection(TGrammarState::TPackageSection::Interface);
    while (!AtEnd() && !PeekIs("implementation")) {
        ParseDeclarationSection();
        if (!std::exchange(State.UsesClauseRemoved, false)) NewLine();
        W.Progress();
    }
    WriteSymbolFile();
    SwitchPackageSection(TGrammarState::TPackageSection::None);
    Keyword("implementation");
    NewLine();
    NewLine();
    SwitchPackageSection(TGrammarState::TPackageSection::Implementation);
}

void TUnitGrammar::SwitchPackageSection(TGrammarState::TPackageSection next) {
    TCombinedSections* sections = Engine.PackageSections;
    if (!Acting(tia_package) || !sections) return;
    using enum TGrammarState::TPackageSection;
    const std::size_t here = OutputPosition();
    const std::string& text = W.Output->Text();
    if (State.PackageSection != None && here > State.PackageSectionStart && here <= text.size()) {
        std::string* stream = State.PackageSection == Interface        ? &sections->Interface
                              : State.PackageSection == Implementation ? &sections->Implementation
                              : State.PackageSection == Initialization ? &sections->Initialization
                                                                       : &sections->Finalization;
        const bool statements =
            State.PackageSection == Initialization || State.PackageSection == Finalization;
        *stream += CollectedSection(
            text.substr(State.PackageSectionStart, here - State.PackageSectionStart), statements);
    }
    State.PackageSection = next;
    // A section starts with its first line's indentation.
    const std::size_t lineStart = text.find_last_not_of(' ', here == 0 ? 0 : here - 1);
    State.PackageSectionStart =
        lineStart != std::string::npos && lineStart < here && text[lineStart] == '\n'
            ? lineStart + 1
            : here;
}

// The symbol file holds what the unit declares up to here; it waits for the
// end of the parse, which writes it only when the parse succeeds.
void TUnitGrammar::WriteSymbolFile() {
    if (CgiMode || Engine.ErrorCount() > 0) return;
    Engine.PendingSymbolFile = Symbols().EncodeSymbolFile();
}

void TUnitGrammar::ParseDeclarationSection() {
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
    if (Engine.ExtendsUses && !PeekIs("uses")) {
        Probes().InsertUsesClause(Engine);
        FormatOnlyAfterUses();
    }
    while (!AtEnd() && !PeekIn(kProgramBlockEnds)) {
        if (ParseImplementationItem()) NewLine();
        W.Progress();
    }
    Strings().EmitTypedConstantTranslator();
    if (PeekIs("begin")) {
        ParseSpecialBlock("(Unit-Init)");
        if (!W.LineIsBlank()) NewLine();
        SwitchPackageSection(TGrammarState::TPackageSection::None);
        G.Statements.ParseBlockEnd();
    } else {
        WriteLeadingComments();
        SwitchPackageSection(TGrammarState::TPackageSection::None);
        Keyword("end");
    }
    ParseFileEnd();
    if (writeSymbols) WriteSymbolFile();
    if (Acting(tia_checkscope)) {
        const std::vector<std::pair<std::string, int>> units(Engine.UsedUnits.begin(),
                                                             Engine.UsedUnits.end());
        Symbols().ReportUnreferencedUnits(units, Engine.ScopeResults);
    }
    Symbols().CloseScope(Acting(tia_checkscope));
}

void TUnitGrammar::ParseSpecialBlock(const std::string& name) {
    State.RoutineName = name;
    Probes().SetRoutineName(Engine, name);
    const TChartBlockId chart = Charts().AddChart(name);
    SwitchPackageSection(TGrammarState::TPackageSection::None);
    Keyword();
    IndentStep();
    NewLine();
    SwitchPackageSection(LowerCase(name) == "finalization"
                             ? TGrammarState::TPackageSection::Finalization
                             : TGrammarState::TPackageSection::Initialization);
    G.Statements.ParseStatementList(chart);
}

void TUnitGrammar::ParseFileEnd() {
    JoinNext();
    Token(".");
    // The text after "end." keeps its own white space.
    DropBlank();
    // The text after "end." stays as it is (but for the blanks that end its
    // lines); the end-of-file mark follows it once, also when the file
    // already ends with one, and never wraps.
    const std::string rest = W.CopyRestOfInput();
    if (rest.find(kEndOfFile) != std::string::npos) return;
    const bool wrapAllowed = W.WrapAllowed;
    W.WrapAllowed = false;
    W.EmitText(std::string(1, kEndOfFile));
    W.WrapAllowed = wrapAllowed;
}

bool TUnitGrammar::ParseImplementationItem() {
    std::string special;
    if (S.PeekSpecialComment(special, 255)) {
        W.PlaceNextComment();
        return false;
    }
    const TRoutineStart start{W.OutputLine, W.LastCodeLine};
    const bool classPrefix = PeekIs("class");
    if (classPrefix) Keyword();
    const std::string keyword = Peek();
    // Only a routine may follow "class": taking what follows for a stray
    // ";" or a section would join "class" to the next item.
    if (IsWordIn(keyword, kRoutineWords)) {
        const std::size_t before = OutputPosition();
        const bool oldTranslator =
            keyword == "procedure" && PeekAt(3) == ";" && Strings().DropsRoutine(PeekAt(2));
        Keyword();
        if (keyword == "function")
            G.Routines.ParseFunction(start);
        else
            G.Routines.ParseProcedure(start);
        if (oldTranslator && W.GoBackTo(before)) return false;
    } else if (!classPrefix && (keyword == "initialization" || keyword == "finalization")) {
        Strings().EmitTypedConstantTranslator();
        ParseSpecialBlock(keyword);
        UnindentStep();
        if (W.LineIsBlank())
            ReduceBlankLine();
        else
            NewLine();
    } else if (!classPrefix && keyword == ";") {
        // A stray ";" is left out; the comments before it stay, and so does
        // the text before them.
        while (W.PlaceNextComment()) {
        }
        const std::size_t before = OutputPosition();
        Token();
        W.GoBackTo(before);
        return false;
    } else if (!classPrefix && IsWordIn(keyword, kSectionWords)) {
        ParseDeclarationSection();
        // A clause taken out whole leaves no lines behind.
        return !std::exchange(State.UsesClauseRemoved, false);
    } else {
        Keyword();
        W.ReportError("!Unexpected keyword: " + W.CurrentToken);
    }
    return true;
}

void TUnitGrammar::ParsePackage() {
    if (PeekIs("requires")) ParsePackageClause(false);
    if (PeekIs("contains")) {
        NewLine();
        ParsePackageClause(true);
    }
    Keyword("end");
    ParseFileEnd();
}

void TUnitGrammar::ParsePackageClause(bool contains) {
    Keyword();
    IndentStep();
    NewLine();
    while (!AtEnd()) {
        std::string entry = G.Expressions.ParseQualifiedIdent();
        if (contains && PeekIs("in")) {
            Keyword();
            Token();
            entry = W.CurrentToken;
        }
        if (contains) Engine.UsedUnits.emplace(G.Routines.FindUnitSource(entry), W.OutputLine + 1);
        JoinNext();
        const bool last = !PeekIs(",");
        Token(last ? ";" : ",");
        if (last) break;
        NewLine();
    }
    UnindentStep();
    NewLine();
    NewLine();
}
