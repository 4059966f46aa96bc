/*
 * Parses Pascal declaration sections and every type form, writing their tokens through the writer
 * W with its indent, line and join calls, and entering each declared name into the symbol tree
 * through Symbols(). A section opens a definition run with BeginSection and adds the output line
 * of each name declared in the main file; EndSection stretches the run to the last line written
 * and undoes the indent. ParseType picks a type form by the next token, and the set, file and
 * array forms recurse back into it for their element types. A procedural type returns its heading
 * text so that variables can be entered with it, while member headings open a routine scope and
 * leave it at the end of their line. Typed constant values recurse through nested parentheses and
 * switch to the record form when ":" is the second token.
 */
#include "engine/grammar/DeclarationGrammar.h"

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/PascalGrammar.h"
#include "engine/symbols/SymbolBlock.h"

namespace {

// The member visibility words: they start a visibility line inside a class, and SectionEndAhead
// must tell them apart from a constant or variable of the same name.
const TGrammarWordSet kVisibility{" private protected public published "};
// The type names that are reserved words. The word sets here and in the other
// stages stand for lists asked about at nearly every declaration or routine.
const TGrammarWordSet kReservedTypeNames{" string file "};

}  // namespace

// --- Sections -------------------------------------------------------------------

TSymbolDefinitionBlock& TDeclarationGrammar::BeginSection(char separator) {
    // The declarations sit one indent step in and start on a fresh line; the separator is the
    // character the run's lines align on: "=" for type, const and resourcestring sections, ":" for
    // var sections.
    IndentStep();
    NewLine();
    TSymbolDefinitionBlock& run = Engine.DefinitionBlocks.Add();
    run.Separator = separator;
    return run;
}

void TDeclarationGrammar::EndSection(TSymbolDefinitionBlock& run) {
    // The run is stretched to the last line written before the indent step is undone, so a
    // declaration spanning several lines stays inside it.
    ExtendRun(run);
    UnindentStep();
    ReduceBlankLine();
}

void TDeclarationGrammar::RecordDeclaration(TSymbolDefinitionBlock& run, std::string_view name) {
    if (!Engine.Scanner.InInclude()) run.AddLine(W.OutputLine, name);
}

void TDeclarationGrammar::ExtendRun(TSymbolDefinitionBlock& run) {
    if (!Engine.Scanner.InInclude()) run.ExtendTo(W.OutputLine);
}

std::vector<TLineText> TDeclarationGrammar::ParseNameList(TSymbolDefinitionBlock* run,
                                                          bool lineAfterComma) {
    std::vector<TLineText> names;
    for (;;) {
        const std::string name = G.Expressions.ParseQualifiedIdent();
        names.emplace_back(name, W.OutputLine + 1);
        if (run) RecordDeclaration(*run, name);
        // The list ends at the first name that no comma follows; in var sections each name after a
        // comma starts a new line.
        if (!PeekIs(",")) return names;
        ReadSeparator();
        if (lineAfterComma) NewLine();
    }
}

// Declared once the type is known, and only then checked against the
// declarations already visible, so that the check sees this one too.
void TDeclarationGrammar::DeclareNames(const std::vector<TLineText>& names,
                                       const std::string& type) {
    for (const auto& [name, line] : names) {
        Symbols().AddIdentifier(name, type, line);
        Symbols().CheckMultipleDefinitions(name, line, Engine.ScopeResults);
    }
}

// The visibility words are directives, not reserved words: followed by "=",
// ":" or "," one names a constant or a variable ("Private = 1;").
bool TDeclarationGrammar::SectionEndAhead() {
    // A word from kSectionEnds ends the section, except a visibility word followed by "=", ":" or
    // ",". So "Private = 1;" goes on as a constant and "Public: Integer;" as a variable.
    return PeekIn(kSectionEnds) &&
           !(IsWordIn(Peek(), kVisibility) && IsWordIn(PeekAt(2), " = : , "));
}

void TDeclarationGrammar::ExpectColon() {
    // Unless SpaceBeforeDeclare is set, the colon is joined to the name before it, giving "X:
    // Integer" rather than "X : Integer".
    if (!Opt.SpaceBeforeDeclare) JoinNext();
    Token(":");
}

void TDeclarationGrammar::ParseTypeSection() {
    TSymbolDefinitionBlock& run = BeginSection('=');
    // The wrap column is set for each declaration to the column after "=", so a type that wraps
    // continues under its own start; the saved value is put back once the section ends.
    const int wrapColumn = W.WrapColumn;
    while (!AtEnd() && !SectionEndAhead()) {
        const std::string name = G.Expressions.ParseQualifiedIdent();
        // The type's lower-case name becomes the current class name, which ParseHeading joins with
        // a method name to record overrides; ParseClassType clears it when a class body ends.
        State.CurrentClassName = W.CurrentTokenLower;
        Symbols().AddIdentifier(name, "type", W.OutputLine + 1);
        Symbols().CheckMultipleDefinitions(name, W.OutputLine + 1, Engine.ScopeResults);
        // The type gets a scope of its own, so the fields and methods of a class or record type
        // are entered inside it; the scope is left after the declaration's ";".
        Symbols().OpenScope(TScopeKind::Type, name);
        RecordDeclaration(run, name);
        Token("=");
        W.WrapColumn = W.Column;
        const TTypeInfo type = ParseType();
        ParseHints();
        // A procedural type has already read its own ";" in ParseHeading, so a second one is not
        // expected here.
        if (!type.Procedural) ExpectSemicolon();
        EndLine();
        Symbols().LeaveScope();
    }
    W.WrapColumn = wrapColumn;
    EndSection(run);
}

void TDeclarationGrammar::ParseVarSection(TSymbolDefinitionBlock* fields) {
    // The fields of a class share one run, opened by ParseClassType, across all their groups, so
    // this call neither begins nor ends it; a var section opens its own.
    TSymbolDefinitionBlock& run = fields ? *fields : BeginSection(':');
    while (!AtEnd() && !SectionEndAhead()) {
        const std::vector<TLineText> names = ParseNameList(&run, true);
        ExpectColon();
        const TTypeInfo type = ParseType();
        DeclareNames(names, type.SymbolType());
        // An "absolute" clause names the variable this one overlays; that name is read but not
        // entered.
        if (PeekIs("absolute")) {
            Keyword();
            G.Expressions.ParseQualifiedIdent();
        }
        // An initial value ("X: Integer = 0;") is read like a typed constant's value.
        if (PeekIs("=")) {
            Token();
            ParseTypedConstantValue();
        }
        ParseHints();
        G.Statements.EndDeclaration();
        if (type.Procedural) NewLine();
        ExtendRun(run);
    }
    if (!fields) EndSection(run);
}

void TDeclarationGrammar::ParseConstSection() {
    TSymbolDefinitionBlock& run = BeginSection('=');
    // The flag tells ExtractLiteralRun that literals read here belong to a constant, not to code.
    State.InConstSection = true;
    while (!AtEnd() && !SectionEndAhead()) {
        const std::string name = G.Expressions.ParseQualifiedIdent();
        RecordDeclaration(run, name);
        const int line = W.OutputLine + 1;
        std::string type;
        if (PeekIs(":")) {
            // One typed constant switches the whole run's alignment to ":", and it is never
            // switched back, even for untyped constants that follow.
            run.Separator = ':';
            ExpectColon();
            const std::string typeStart = Peek();
            const TTypeInfo typeInfo = ParseType();
            Token("=");
            // Only a unit-level constant of a string type whose value is one
            // literal can be translated by an assignment.
            const bool translatable =
                !State.InLocalDeclarations && IsWordIn(typeStart, kStringTypeNames) &&
                (typeStart == "string" || LowerCase(typeInfo.LastToken) == typeStart) &&
                (Peek().starts_with('\'') || Peek().starts_with('#')) && PeekAt(2) == ";";
            // For example, "S: string[20] = 'abc';" is translatable among a unit's declarations,
            // because for "string" any sized form counts. Another name from kStringTypeNames
            // counts only when the type is that one word, since its last token must equal its
            // first. "'a' + 'b'" fails because the token after the first literal is "+", not ";".
            // InTypedConstant marks the value's literals for ExtractLiteralRun and is reset right
            // after.
            State.InTypedConstant = true;
            ParseTypedConstantValue();
            State.InTypedConstant = false;
            Strings().TypedConstantDeclared(name, translatable);
            // Typed constants are entered with the fixed type text "(typed const)" rather than
            // their own type.
            type = "(typed const)";
        } else {
            Token("=");
            std::string value;
            G.Expressions.ParseExpression(&value);
            // The type text of an untyped constant is "=" followed by the value ParseExpression
            // kept. For "N = 'a' + 'b'" that is the joined parts, while a relational or
            // multiplying operator empties it and leaves only "=".
            type = "=" + value;
            // With the database report active, the constant's kept text is scanned as possible
            // SQL.
            if (Acting(tia_dbreport)) TableScanner().ScanSqlText(value);
        }
        DeclareNames({{name, line}}, type);
        ParseHints();
        ExpectSemicolon();
        EndLine();
    }
    State.InConstSection = false;
    if (Scrambling()) return;
    EndSection(run);
}

void TDeclarationGrammar::ParseResourceStringSection() {
    TSymbolDefinitionBlock& run = BeginSection('=');
    while (!AtEnd() && !SectionEndAhead()) {
        // A resource string's name goes into the run but, unlike the names of the other sections,
        // not into the symbol tree.
        Identifier();
        RecordDeclaration(run, W.CurrentToken);
        Token("=");
        G.Expressions.ParseExpression();
        ExpectSemicolon();
        NewLine();
    }
    EndSection(run);
}

void TDeclarationGrammar::ParseHints() {
    // Hints may follow one another ("platform deprecated 'Use Y'"); only "deprecated" takes a
    // message, and a "deprecated" directly before ";" has none.
    while (PeekIn(kHintDirectives)) {
        const bool message = PeekIs("deprecated");
        Keyword();
        if (message && !PeekIs(";")) G.Expressions.ParseExpression();
    }
}

// --- Types -----------------------------------------------------------------------

std::string TDeclarationGrammar::ParseTypeIdent() {
    if (PeekIn(kReservedTypeNames)) {
        Keyword();
        // As written: the comment blocks repeat it, and a second run reads
        // the written form.
        std::string written = W.CurrentToken;
        if (!Scrambling() && !S.FormattingOff) W.ApplyWordStyle(written);
        return written;
    }
    // With scope checking on, the type is marked used by its first token before it is read.
    if (Acting(tia_checkscope)) Symbols().MarkUsed(Peek());
    return G.Expressions.ParseQualifiedIdent();
}

TDeclarationGrammar::TTypeInfo TDeclarationGrammar::ParseType() {
    // The guard is held while set, file and array forms recurse back here; "type" and "packed" are
    // read first because they may prefix any form.
    TDepthGuard guard(*this);
    TTypeInfo info;
    if (PeekIs("type")) Keyword();
    if (PeekIs("packed")) Keyword();
    const std::string next = Peek();
    if (next == "dispinterface" || next == "interface") {
        ParseInterfaceType();
    } else if (next == "file") {
        Keyword();
        // "file" alone is an untyped file; "file of T" reads its element type, whose info is not
        // kept.
        if (PeekIs("of")) {
            Keyword();
            ParseType();
        }
    } else if (next == "set") {
        Keyword();
        Keyword("of");
        ParseType();
    } else if (next == "record") {
        ParseRecordType();
    } else if (next == "class" || next == "object") {
        ParseClassType();
    } else if (next == "string") {
        Keyword();
        // A sized string "string[N]" is written with its brackets and length joined to the word.
        if (PeekIs("[")) {
            JoinNext();
            Token("[");
            JoinNext();
            G.Expressions.ParseExpression();
            JoinNext();
            Token("]");
        }
    } else if (next == "function" || next == "procedure") {
        Keyword();
        // The heading's text becomes the symbol type of variables of this type, and Procedural
        // tells the section that the ";" is already read.
        info.ProceduralText = ParseHeading(0, next == "function");
        info.Procedural = true;
    } else if (next == "array") {
        ParseArrayType();
    } else if (next == "^") {
        // A pointer type "^TNode" joins the caret to the type name.
        Token();
        JoinNext();
        G.Expressions.ParseQualifiedIdent();
    } else if (next == "(") {
        ParseEnumeration();
    } else if (SubrangeAhead()) {
        ParseSubrange();
    } else {
        ParseTypeIdent();
    }
    // LastToken is whatever token was written last, for example "Integer" for "array of Integer"
    // or "]" for "string[20]".
    info.LastToken = W.CurrentToken;
    return info;
}

void TDeclarationGrammar::ParseClassType() {
    Keyword();
    // "class of TFoo" is a class reference type, with no body.
    if (PeekIs("of")) {
        Keyword();
        G.Expressions.ParseQualifiedIdent();
        return;
    }
    ParseHeritage();
    // A ";" right after the heritage ends a forward declaration ("TFoo = class;") or a body-less
    // class ("class(TBase);"), neither of which has an "end".
    if (PeekIs(";")) return;
    IndentStep();
    NewLine();
    // One run holds the fields of every var group in the class body, so fields separated by
    // methods or visibility lines still belong to the same run.
    TSymbolDefinitionBlock& fields = Engine.DefinitionBlocks.Add();
    while (!AtEnd() && !PeekIs("end")) {
        // A "class" before a member marks a class method or class field; it is read on its own
        // before the member's word is peeked.
        if (PeekIs("class")) Keyword();
        const std::string next = Peek();
        if (next == "procedure" || next == "constructor" || next == "destructor" ||
            next == "function") {
            Keyword();
            // The heading's wrap column is its start, so a long parameter list continues under it;
            // ParseTypeSection restores the section's column afterwards.
            W.WrapColumn = W.Column;
            ParseHeading(1, next == "function");
        } else if (IsWordIn(next, kVisibility)) {
            // A visibility word gets its own line once any extra blank line is reduced, and the
            // comments before the next member are written after it.
            ReduceBlankLine();
            Keyword();
            NewLine();
            WriteLeadingComments();
        } else if (next == "automated") {
            ReduceBlankLine();
            Keyword();
            NewLine();
        } else if (next == "property") {
            ParseProperty();
        } else if (IsWordIn(next, kSectionEnds) || next.empty()) {
            // Sections inside a class ("var", "type", "const") are newer syntax.
            Keyword();
            // The word is read before the error is reported, so the loop moves past it.
            W.ReportError("!Unexpected keyword: " + W.CurrentToken);
        } else {
            ParseVarSection(&fields);
        }
    }
    if (!W.LineIsBlank()) NewLine();
    G.Statements.ParseBlockEnd();
    // Clearing the class name stops later headings from recording overrides under this class.
    State.CurrentClassName.clear();
}

void TDeclarationGrammar::ParseHeritage() {
    if (!PeekIs("(")) return;
    if (!Opt.SpaceBeforeArgumentBracket) JoinNext();
    Token("(");
    JoinNext();
    for (;;) {
        const std::string ancestor = G.Expressions.ParseQualifiedIdent();
        // Each ancestor in a list such as "(TBase, IFoo)" is handed to AddAncestor, in order.
        Symbols().AddAncestor(ancestor);
        if (!PeekIs(",")) break;
        ReadSeparator();
    }
    JoinNext();
    Token(")");
}

void TDeclarationGrammar::ParseInterfaceType() {
    // A dispinterface takes no heritage list; both forms may be forward declarations that end at
    // ";".
    const bool dispatch = PeekIs("dispinterface");
    Keyword();
    if (!dispatch) ParseHeritage();
    if (PeekIs(";")) return;
    IndentStep();
    NewLine();
    // A GUID in brackets may open the body before the first member, and it is put on a line of its
    // own.
    if (PeekIs("[")) ParseGuid();
    while (!AtEnd() && !PeekIs("end"))
        ParseInterfaceItem();
    if (!W.LineIsBlank()) NewLine();
    G.Statements.ParseBlockEnd();
}

void TDeclarationGrammar::ParseGuid() {
    Token("[");
    JoinNext();
    G.Expressions.ParseExpression();
    JoinNext();
    Token("]");
    NewLine();
}

void TDeclarationGrammar::ParseInterfaceItem() {
    if (PeekIs("property"))
        ParseDispProperty();
    else
        ParseInterfaceMember();
}

void TDeclarationGrammar::ParseInterfaceMember() {
    const std::string next = Peek();
    if (IsWordIn(next, kRoutineWords)) {
        Keyword();
        W.WrapColumn = W.Column;
        ParseHeading(1, next == "function");
        return;
    }
    // Any other token is read before the error is reported, so the loop in ParseInterfaceType
    // moves past it.
    Token();
    W.ReportError("!\"" + W.CurrentToken + "\" is not a valid interface property or method.");
}

void TDeclarationGrammar::ParseDispProperty() {
    Keyword("property");
    Identifier();
    if (PeekIs("[")) G.Routines.ParseFormalParameters("]");
    ExpectColon();
    ParseTypeIdent();
    ParsePropertySpecifiers();
    // The loop also reads the ";" that ends the property and stops there unless another of these
    // words follows. So "readonly; dispid 3;" reads both parts and both semicolons.
    while (PeekIn(" dispid readonly writeonly ; ")) {
        const std::string next = Peek();
        if (next == ";") {
            ExpectSemicolon();
            if (!PeekIn(" dispid readonly writeonly ")) break;
            continue;
        }
        Keyword();
        if (next == "dispid") G.Expressions.ParseExpression();
    }
    ParsePropertySpecifiers();
    NewLine();
}

void TDeclarationGrammar::ParseRecordType() {
    Keyword("record");
    IndentStep();
    NewLine();
    ParseFieldList();
    if (!W.LineIsBlank()) NewLine();
    G.Statements.ParseBlockEnd();
}

void TDeclarationGrammar::ParseFieldList() {
    // The list stops at "end", at a variant part's "case", or at the ")" that closes a variant's
    // own field list.
    while (!AtEnd() && !PeekIn(" end case ) ")) {
        const std::vector<TLineText> names = ParseNameList(nullptr, false);
        ExpectColon();
        const TTypeInfo type = ParseType();
        DeclareNames(names, type.SymbolType());
        G.Statements.EndDeclaration();
    }
    if (!PeekIs("case")) return;
    Keyword();
    // The tag: "case Kind: TKind of" names a tag field and its type, while "case TKind of" gives
    // only the type.
    Identifier();
    if (PeekIs(":")) {
        ExpectColon();
        ParseTypeIdent();
    }
    Keyword("of");
    IndentStep();
    NewLine();
    // Variants run up to the record's "end", or up to ")" when this is a nested variant part.
    while (!AtEnd() && !PeekIn(" end ) ")) {
        ParseVariant();
        G.Statements.EndDeclaration();
    }
    UnindentStep();
}

void TDeclarationGrammar::ParseVariant() {
    // The labels of one variant, each a value or a range, as in "1, 3..5:".
    for (;;) {
        G.Expressions.ParseExpression();
        if (PeekIs("..")) {
            ReadJoined();
            G.Expressions.ParseExpression();
        }
        if (!PeekIs(",")) break;
        ReadSeparator();
    }
    ExpectColon();
    IndentStep();
    NewLine();
    // A variant's fields go in parentheses one step further in. ParseFieldList recurses, so a
    // variant may hold a variant part of its own.
    Token("(");
    JoinNext();
    ParseFieldList();
    JoinNext();
    Token(")");
    UnindentStep();
}

void TDeclarationGrammar::ParseArrayType() {
    Keyword("array");
    // Without "[" it is a dynamic or open array ("array of Integer").
    if (PeekIs("[")) {
        Token("[");
        JoinNext();
        for (;;) {
            ParseArrayIndex();
            if (!PeekIs(",")) break;
            ReadSeparator();
        }
        JoinNext();
        Token("]");
    }
    Keyword("of");
    ParseType();
}

void TDeclarationGrammar::ParseArrayIndex() {
    if (PeekIs("(")) {
        ParseEnumeration();
    } else if (IsWordIn(PeekAt(2), " ] , . ")) {
        ParseTypeIdent();
    } else {
        ParseSubrange();
    }
}

void TDeclarationGrammar::ParseEnumeration() {
    Token("(");
    JoinNext();
    for (;;) {
        Identifier();
        // A value of its own: "(A = 1, B = 4)".
        if (PeekIs("=")) {
            Token();
            G.Expressions.ParseExpression();
        }
        if (PeekIs(",")) {
            ReadSeparator();
            continue;
        }
        // The error is reported but the loop still stops, and Token(")") below then meets whatever
        // token is there.
        if (!PeekIs(")")) W.ReportError("!\",\" or \")\" in enumeration expected.");
        break;
    }
    JoinNext();
    Token(")");
}

bool TDeclarationGrammar::SubrangeAhead() {
    // Code tokens only: a branch that the symbols leave out is copied as it
    // stands, never read, so a ".." there says nothing about this type.
    for (int n = 1;; ++n) {
        // For example, "TDigit = '0'..'9';" finds ".." as the second token, while "TFoo = Bar;"
        // stops at ";" and is read as a type name. An empty token, the end of input, also stops
        // the scan.
        const std::string& token = PeekAt(n);
        if (token == "..") return true;
        if (token.empty() || token == ";" || token == "=") return false;
    }
}

void TDeclarationGrammar::ParseSubrange() {
    // Simple expressions keep a following "=" out of the bounds, so in "X: 1..9 = 5" the "= 5"
    // stays the initial value.
    G.Expressions.ParseSimpleExpression();
    JoinNext();
    Token("..");
    JoinNext();
    G.Expressions.ParseSimpleExpression();
}

// --- Headings and properties -------------------------------------------------------

void TDeclarationGrammar::ParseProcedureHeading(int kind) {
    ParseHeading(kind, false);
}

void TDeclarationGrammar::ParseFunctionHeading(int kind) {
    ParseHeading(kind, true);
}

std::string TDeclarationGrammar::ParseHeading(int kind, bool isFunction) {
    std::string name;
    // A method resolution clause ("function IFoo.Bar = DoBar;") names the
    // implementing method and has neither parameters nor a result type.
    bool resolution = false;
    // Kinds 1 and 2 name the routine and give its parameters a routine scope, which is left at the
    // end of the heading. Kind 0 has no name and an unnamed parameter scope, closed once the
    // result type is read.
    if (kind != 0) {
        name = G.Expressions.ParseQualifiedIdent();
        // Procedures are entered under their own name here. A function is entered only once its
        // result type is known, through AddToEnclosingScope, outside its parameter scope.
        if (!isFunction) Symbols().AddIdentifier(name, "procedure", W.OutputLine + 1);
        Symbols().OpenScope(TScopeKind::Routine, name);
        // Only kind 1, a member, can be a resolution clause.
        resolution = kind == 1 && PeekIs("=");
        if (resolution) {
            Token();
            G.Expressions.ParseQualifiedIdent();
        }
    } else {
        Symbols().OpenScope(TScopeKind::Parameters, {});
    }
    const bool parameters = PeekIs("(");
    if (parameters) G.Routines.ParseFormalParameters(")");
    std::string result;
    if (isFunction && !resolution) {
        ExpectColon();
        result = ParseTypeIdent();
        if (kind != 0) Symbols().AddToEnclosingScope(name, result, W.OutputLine + 1);
    }
    if (kind == 0) Symbols().CloseScope(false);
    // "of object" marks a method pointer type and comes after the result type.
    const bool ofObject = PeekIs("of");
    if (ofObject) {
        Keyword();
        Keyword("object");
    }
    if (kind != 0 || PeekAt(2) != "=") {
        if (PeekIs(";")) ExpectSemicolon();
    }
    bool override = false;
    G.Routines.ParseRoutineDirectives(override);
    // The key is the current class name, a dot and the lower-case method name, for example
    // "tfoo.paint" for Paint in class TFoo.
    if (override) State.OverrideMethods.insert(State.CurrentClassName + "." + LowerCase(name));
    // Only a heading of kind 2 may carry an "inline" directive with its argument list.
    if (kind == 2 && PeekIs("inline")) {
        Keyword();
        G.Expressions.ParseArgumentList();
        if (PeekIs(";")) ExpectSemicolon();
    }
    // A procedural type neither ends the line nor leaves a scope: its parameter scope is already
    // closed, and the declaration around it goes on.
    if (kind == 0)
        return ProceduralTypeText(isFunction ? "function" : "procedure", parameters, result,
                                  ofObject);
    NewLine();
    Symbols().LeaveScope();
    return {};
}

void TDeclarationGrammar::ParseProperty() {
    Keyword("property");
    Identifier();
    // A property with only specifiers ("property Caption;" or "property Tag default 0;") has no
    // parameters or type here.
    if (!PeekIn(" ; read write stored default nodefault implements ")) ParsePropertyInterface();
    ParsePropertySpecifiers();
    G.Statements.EndDeclaration();
}

void TDeclarationGrammar::ParsePropertyInterface() {
    if (PeekIs("[")) G.Routines.ParseFormalParameters("]");
    ExpectColon();
    ParseTypeIdent();
    if (PeekIs("index")) {
        Keyword();
        G.Expressions.ParseExpression();
    }
}

void TDeclarationGrammar::ParsePropertySpecifiers() {
    for (;;) {
        const std::string next = Peek();
        if (IsWordIn(next, " read write stored default ")) {
            Keyword();
            // A bare "default" takes no value when ";", "end" or "else" follows; read, write,
            // stored and a valued default each read an expression.
            if (next != "default" || !PeekIn(" ; end else ")) G.Expressions.ParseExpression();
            // A ";" between specifiers is read only when another specifier follows it, so the
            // property's own closing ";" is left to EndDeclaration.
            if (PeekIs(";") && IsWordIn(PeekAt(2), " read write stored default nodefault "))
                ExpectSemicolon();
            if (next == "default" && PeekIs(";") && PeekAt(2) == "default") ExpectSemicolon();
        } else if (next == "nodefault") {
            Keyword();
        } else if (next == "implements") {
            Keyword();
            for (;;) {
                G.Expressions.ParseQualifiedIdent();
                if (!PeekIs(",")) break;
                ReadSeparator();
            }
        } else if (next == ";" && PeekAt(2) == "default") {
            ExpectSemicolon();
        } else {
            return;
        }
    }
}

// --- Typed constants -----------------------------------------------------------------

void TDeclarationGrammar::ParseTypedConstantValue() {
    TDepthGuard guard(*this);
    // A "(" is read as an array or record constant only when S.ParenBalancedAhead() is false;
    // otherwise, and for any other first token, the value is one expression.
    if (!PeekIs("(") || S.ParenBalancedAhead()) {
        if (PeekIs("@")) {
            // An address "@Handler" is kept on one line with its name and joined to it.
            G.Expressions.KeepQualifiedNameTogether(2);
            Token();
            JoinNext();
            G.Expressions.ParseQualifiedIdent();
            return;
        }
        G.Expressions.ParseExpression();
        return;
    }
    Token("(");
    JoinNext();
    // "(X: 1; Y: 2)" is told apart from an array constant by the ":" right after its first field
    // name.
    if (PeekAt(2) == ":") {
        ParseRecordConstant();
        return;
    }
    IndentStep();
    while (!AtEnd() && !PeekIs(")")) {
        // A nested "(" starts a new line, so "((1, 2), (3, 4))" writes each inner tuple on a line
        // of its own.
        if (PeekIs("(")) NewLine();
        ParseTypedConstantValue();
        if (!PeekIs(",")) break;
        ReadSeparator();
    }
    UnindentStep();
    JoinNext();
    Token(")");
}

void TDeclarationGrammar::ParseRecordConstant() {
    IndentStep();
    NewLine();
    while (!AtEnd() && !PeekIs(")")) {
        // Fields are separated by ";"; a last field without one ends the loop, as does a ")".
        Identifier();
        ExpectColon();
        ParseTypedConstantValue();
        if (!PeekIs(";")) break;
        ExpectSemicolon();
    }
    UnindentStep();
    JoinNext();
    Token(")");
}
