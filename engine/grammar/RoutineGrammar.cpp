#include "engine/grammar/RoutineGrammar.h"

#include <cstdio>
#include <filesystem>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/grammar/Instrumentation.h"
#include "engine/grammar/PascalGrammar.h"
#include "engine/symbols/SymbolFile.h"

namespace fs = std::filesystem;

namespace {

const TGrammarWordSet kDirectives{
    " external pascal safecall abstract far stdcall assembler forward index virtual cdecl message "
    "name dispid near dynamic register export override overload reintroduce resident varargs "
    "nostackframe noreturn "};
// Words that go on the line of an end comment: no line ends before them.
const TGrammarWordSet kContinuingWords{" else except finally until "};
// Words of kSectionEnds that start a statement inside a body.
const TGrammarWordSet kStatementSectionWords{" begin asm "};
const TGrammarWordSet kParameterKinds{" var const "};
// What ends the local declarations of a routine.
const TGrammarWordSet kRoutineBodyStarts{" begin inline asm "};
// What follows the directives of a heading when no ";" is read after them.
const TGrammarWordSet kAfterDirectives{" = procedure function begin "};
// A generated comment block starts with this (in lower case).
const std::string kGeneratedBlockStart = "{wk" + std::string(71, '-');
constexpr int kQuiteComplex = 8;
constexpr int kVeryComplex = 11;
constexpr int kTooComplex = 20;

bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

}  // namespace

// --- Declarations of routines ---------------------------------------------------

void TRoutineGrammar::ParseProcedure(const TRoutineStart& start) {
    ParseRoutine(false, start);
}

void TRoutineGrammar::ParseFunction(const TRoutineStart& start) {
    ParseRoutine(true, start);
}

void TRoutineGrammar::ParseRoutine(bool isFunction, const TRoutineStart& start) {
    const int startLine = start.Line;
    const int headingLine = W.OutputLine;
    State.CallsInherited = false;
    const int headingIndent = W.IndentColumn;
    const std::string name = G.Expressions.ParseQualifiedIdent();
    if (!isFunction) Symbols().AddIdentifier(name, "procedure", W.OutputLine + 1);
    Symbols().OpenScope(TScopeKind::Routine, name);
    const bool classScope = Symbols().BindMethodScope(name);
    State.HeadingParameters.clear();
    State.HeadingParameterTypes.clear();
    if (PeekIs("(")) ParseFormalParameters(")");
    std::string resultType;
    if (isFunction && PeekIs(":")) {
        ReadSeparator();
        resultType = G.Declarations.ParseTypeIdent();
        Symbols().AddToEnclosingScope(name, resultType, W.OutputLine + 1);
    }
    if (PeekIs(";")) ExpectSemicolon();
    bool override = false;
    const bool noBody = ParseRoutineDirectives(override);
    NewLine();
    if (noBody) {
        Symbols().CloseScope(false);
        if (classScope) Symbols().CloseScope(false);
        return;
    }
    TFunctionDefinitionBlock* block = nullptr;
    // A routine is measured and checked on a record of its own; only the
    // records of a parse that lays out their blocks are kept for them.
    TFunctionDefinitionBlock unkept(headingIndent);
    const bool nested = headingIndent > 0;
    if (!S.InInclude() && (isFunction || !nested || Opt.ProcessNestedProcs)) {
        block = KeepsRoutineRecords() ? &Engine.FunctionDefinitions.emplace_back(headingIndent)
                                      : &unkept;
        block->StartLine = headingLine;
        block->AfterCodeLine = start.AfterCodeLine;
        block->SetHeading(name, State.HeadingParameters,
                          isFunction ? std::string_view(resultType) : "-");
    }
    const std::string outerRoutine = State.RoutineName;
    // Nested routines read headings of their own; the body is traced with
    // this routine's parameters. They are moved aside, not copied: nothing
    // reads them before a nested heading starts them afresh.
    std::vector<std::string> parameters = std::move(State.HeadingParameters);
    std::vector<std::string> types = std::move(State.HeadingParameterTypes);
    ParseLocalDeclarations();
    State.HeadingParameters = std::move(parameters);
    State.HeadingParameterTypes = std::move(types);
    ParseRoutineBody(name, block);
    State.RoutineName = outerRoutine;
    if (block && !State.CallsInherited && Engine.Anomalies.test(1) &&
        State.OverrideMethods.count(LowerCase(name))) {
        Engine.ScopeResults.emplace_back();
        Engine.ScopeResults.push_back(DisplayFileName(Engine.OutputFileNow()) + ", line " +
                                      std::to_string(startLine + 1) + ",");
        Engine.ScopeResults.push_back("   " + name + " does not call inherited.");
    }
    Symbols().CloseScope(Acting(tia_checkscope));
    if (classScope) Symbols().CloseScope(false);
    if (!resultType.empty()) Symbols().MarkUsed(LowerCase(resultType));
}

void TRoutineGrammar::ParseFormalParameters(std::string_view closing) {
    const bool routine = closing == ")";
    JoinNext();
    Token(routine ? "(" : "[");
    JoinNext();
    const int wrapColumn = W.WrapColumn;
    W.WrapColumn = W.Column;
    while (!PeekIs(closing) && !AtEnd()) {
        // "out" is a parameter kind when a name follows it ("out A, B: T", the
        // untyped "out Buffer"); before a separator it is a name itself.
        if (PeekIn(kParameterKinds) || (PeekIs("out") && !IsWordIn(PeekAt(2), " : , ; ) ] = ")))
            Keyword();
        std::vector<std::string> names;
        for (;;) {
            Identifier();
            names.push_back(W.CurrentToken);
            if (!PeekIs(",")) break;
            ReadSeparator();
        }
        std::string type;
        std::string tracedType;  // open arrays are never traced as their element type
        if (PeekIs(":")) {
            ReadSeparator();
            const bool openArray = PeekIs("array");
            if (openArray) {
                Keyword();
                Keyword("of");
                if (PeekIs("const"))
                    Keyword();
                else
                    G.Declarations.ParseTypeIdent();
            } else {
                G.Declarations.ParseTypeIdent();
            }
            type = W.CurrentToken;
            if (openArray) tracedType = "array of " + type;
        }
        if (PeekIs("=")) {
            Token();
            G.Expressions.ParseExpression();
        }
        if (routine) {
            for (const std::string& name : names) {
                Symbols().AddIdentifier(name, type, W.OutputLine + 1);
                State.HeadingParameters.push_back(name);
                State.HeadingParameterTypes.push_back(
                    LowerCase(tracedType.empty() ? type : tracedType));
            }
        }
        if (PeekIs(";")) {
            ExpectSemicolon();
            continue;
        }
        if (PeekIs(closing)) break;
        W.ReportError("!Either \";\" or \")\" in formal parameter declaration expected.");
    }
    JoinNext();
    Token(closing);
    W.WrapColumn = wrapColumn;
}

bool TRoutineGrammar::ParseRoutineDirectives(bool& override) {
    bool noBody = false;
    bool first = true;
    while (DirectiveAhead()) {
        if (first && Opt.NLBeforeFirstProcModifier) {
            NewLine();
            W.Indent();
        }
        first = false;
        const std::string directive = Peek();
        Keyword();
        if (directive == "external" || directive == "forward") noBody = true;
        if (directive == "override") override = true;
        if (directive == "external") {
            if (!PeekIn(" ; name index ")) G.Expressions.ParseExpression();
            while (PeekIn(" index name ")) {
                Keyword();
                G.Expressions.ParseExpression();
            }
        } else if (IsWordIn(directive, " message dispid index name ") ||
                   (directive == "deprecated" && !PeekIs(";"))) {
            G.Expressions.ParseExpression();
        }
        if (!PeekIn(kAfterDirectives) && PeekIs(";")) ExpectSemicolon();
    }
    return noBody;
}

bool TRoutineGrammar::DirectiveAhead() {
    const std::string& next = Peek();
    // Without a value list inline is a directive; with one it is the old
    // machine-code body.
    if (next == "inline") return PeekAt(2) == ";";
    // A field or property named like a directive ("Name: string") is none.
    return (IsWordIn(next, kDirectives) || IsWordIn(next, kHintDirectives)) &&
           !IsWordIn(PeekAt(2), " : , ");
}

void TRoutineGrammar::ParseLocalDeclarations() {
    const TScopedValue<bool> local(State.InLocalDeclarations, true);
    while (!AtEnd() && !PeekIn(kRoutineBodyStarts)) {
        if (PeekIn(kRoutineWords)) {
            IndentStep();
            NewLine();
            const TRoutineStart start{W.OutputLine, W.LastCodeLine};
            const bool isFunction = PeekIs("function");
            Keyword();
            ParseRoutine(isFunction, start);
            UnindentStep();
            ReduceBlankLine();
        } else {
            G.Units.ParseDeclarationSection();
        }
    }
}

// --- Bodies ------------------------------------------------------------------------

void TRoutineGrammar::ParseRoutineBody(const std::string& name, TFunctionDefinitionBlock* block) {
    CallGraph().AddFunction(name);
    State.RoutineName = name;
    // A routine's comments become its block's purpose where the user wrote none.
    if (block && KeepsRoutineRecords()) W.CommentLines = &block->Comments;
    // Every routine names its own branches, measured or not (nested routines,
    // routines in include files).
    Probes().SetRoutineName(Engine, name);
    if (Acting(tia_postmortem)) {
        for (std::size_t i = 0; i < State.HeadingParameters.size(); ++i)
            Probes().AddTracedParameter(State.HeadingParameters[i], State.HeadingParameterTypes[i]);
    }
    Engine.PatternTokens.Clear();
    const int bodyLine = W.OutputLine;
    const std::size_t bodyStart = OutputPosition();
    const int pairLines = State.InsertedPairLines;
    State.Complexity = 1;
    State.MaxNesting = 0;
    W.Checksum = 0;
    W.CommentCount = 0;
    if (PeekIs("begin")) {
        Keyword("begin");
        const TChartBlockId chart = Charts().AddChart(name);
        IndentStep();
        WriteEndComment(name);
        int branch = 0;
        Probes().EmitInstrumentation(Engine, 'i', branch, true);
        G.Statements.ParseStatementList(chart);
        Probes().EmitInstrumentation(Engine, 'e', branch, true);
        if (!W.LineIsBlank()) NewLine();
        G.Statements.ParseBlockEnd();
    } else if (PeekIs("inline")) {
        Keyword();
        State.InInlineRoutine = true;
        G.Expressions.ParseArgumentList();
        State.InInlineRoutine = false;
    } else {
        Keyword("asm");
        IndentStep();
        WriteEndComment(name);
        if (!W.LineIsBlank()) NewLine();
        G.Statements.ParseAsmBody();
        G.Statements.ParseBlockEnd();
    }
    if (PeekIs(";")) ExpectSemicolon();
    WriteEndComment(name, true, true);
    if (block) MeasureRoutine(name, *block, bodyLine, bodyStart, pairLines);
    if (!W.LineIsBlank()) NewLine();
    if (Opt.NLBetweenDeclarations) NewLine();
    if (Acting(tia_checkscope))
        Patterns().CheckAllRules(DisplayFileName(Engine.OutputFileNow()), Engine.PatternTokens,
                                 Engine.ScopeResults);
    // Only a routine body's tokens are checked: none are added until the next.
    Engine.PatternTokens.Close();
    W.CommentLines = nullptr;
}

namespace {

// A line that holds a probe and nothing else, as instrumenting writes it.
bool IsProbeLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    line.remove_prefix(first);
    if (line.starts_with(';')) line.remove_prefix(1);
    return (line.starts_with("__i_ (") || line.starts_with("__e_ (")) &&
           line.find_last_not_of(" \t\r") == line.find(';');
}

}  // namespace

bool TRoutineGrammar::KeepsRoutineRecords() const {
    return Engine.LaysOutCommentBlocks() && Opt.FHeader;
}

void TRoutineGrammar::MeasureRoutine(const std::string& name, TFunctionDefinitionBlock& block,
                                     int bodyLine, std::size_t bodyStart, int pairLines) {
    TPasPPrint::TUnitMetrics& unit = Engine.UnitMetrics;
    const int complexity = State.Complexity;
    unit.MaxComplexity = std::max(unit.MaxComplexity, complexity);
    block.Complexity = complexity;
    // The probes' lines and the pairs instrumenting inserted are no code of
    // the user's: an instrumented unit measures as its plain text does.
    int generated = State.InsertedPairLines - pairLines;
    const std::string_view body = TextSince(bodyStart);
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        if (IsProbeLine(body.substr(start, end - start))) ++generated;
        start = end + 1;
    }
    const int lines = std::max(1, W.OutputLine - bodyLine - 1 - generated);
    const int share = W.CommentCount * 100 / lines;
    const bool header = Engine.LaysOutCommentBlocks();
    if (header && !Scrambling()) Engine.SummaryLines.insert(name, share, complexity);
    const char* level = complexity >= kTooComplex     ? "Error:"
                        : complexity >= kVeryComplex  ? "Warn.:"
                        : complexity >= kQuiteComplex ? "Style:"
                                                      : nullptr;
    if (level && header) {
        const char* words = complexity >= kTooComplex    ? " too complex"
                            : complexity >= kVeryComplex ? " very complex"
                                                         : " quite complex";
        char line[512];
        std::snprintf(line, sizeof line, "  %s Function %-53s", level,
                      ("\"" + name + "\"" + words).c_str());
        Engine.ComplexityWarnings.emplace_back(line);
    }
    unit.Lines += lines;
    ++unit.RoutineCount;
    unit.MaxLines = std::max(unit.MaxLines, lines);
    block.Lines = lines;
    block.Checksum = W.Checksum;
    block.CommentCount = W.CommentCount;
    // The record is built only for a store that keeps it.
    if (Scrambling() || !Engine.Metrics) return;
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    const std::string checksum{kHexDigits[(W.Checksum >> 4) & 0xF], kHexDigits[W.Checksum & 0xF]};
    if (State.MetricsFileName.empty()) {
        State.MetricsFileName = fs::path(Engine.FileName()).filename().string();
        State.MetricsDay = Today();
    }
    Metrics().StoreFunctionInfo({State.MetricsFileName, name, State.MetricsDay, checksum,
                                 complexity, lines, State.MaxNesting, share});
}

// --- End comments --------------------------------------------------------------------

std::string TRoutineGrammar::EndCommentText(const std::string& text) const {
    std::string prepared = text;
    if (Opt.LimitComments == 0) {
        prepared = prepared.substr(0, prepared.find_first_of("\r\n"));
    } else if (Opt.LimitComments > 0) {
        const std::size_t cut = prepared.find_first_of(";,:.@^!'%()[]=+#-*/<>{}",
                                                       static_cast<std::size_t>(Opt.LimitComments));
        if (cut != std::string::npos) prepared.resize(cut);
    }
    // No delimiter of any kind may end or open a comment inside the one written.
    prepared = TOutputWriter::StripCommentDelimiters(prepared);
    ReplaceAll(prepared, "\r\n", " ");
    return Trim(prepared);
}

void TRoutineGrammar::WriteEndComment(const std::string& text, bool readsSemicolon,
                                      bool routineEnded) {
    if (Scrambling()) return;
    std::string ownText;  // only the prepared text needs a string of its own
    if (Opt.CommentBeginEnd) ownText = EndCommentText(text);
    const std::string& prepared = Opt.CommentBeginEnd ? ownText : text;
    int semicolons = 0;
    // Most routines end with neither a ";" nor a comment right after their
    // "end", or with a comment first: then the first token ahead tells all,
    // and the look-ahead that counts the semicolons is spared.
    std::string_view comment = S.PeekComment();
    std::string commentAfterSemicolons;
    if (comment.empty() && (PeekIs(";") || CommentAhead())) {
        S.CountSemicolons(semicolons, commentAfterSemicolons);
        comment = commentAfterSemicolons;
    }
    if (!readsSemicolon && semicolons > 0) comment = {};
    bool semicolonRead = false;
    if (!comment.empty() && !ContainsIgnoringCase(comment, kGeneratedBlockStart) &&
        ContainsIgnoringCase(comment, std::string(" ").append(prepared))) {
        for (int i = 0; i < semicolons; ++i)
            ExpectSemicolon();
        semicolonRead = semicolons > 0;
        W.PlaceNextComment();
    } else {
        // A ";" that an inserted exit call brought is left to the statement
        // list, which reads it as it would without the call.
        if (readsSemicolon && PeekIs(";") && !IsInsertedCall(Engine.InstrumentAction, PeekAt(2))) {
            ExpectSemicolon();
            semicolonRead = true;
        }
        if (Opt.CommentBeginEnd && !prepared.empty()) {
            // Placed as the comment will be when the output is read again:
            // one that does not fit behind the keyword starts a line of its
            // own at the indentation, never at a continuation line's.
            const std::string endComment = "{ " + prepared + " }";
            if (W.WouldWrap(endComment)) NewLine();
            W.EmitText(endComment);
            NewLine();
        }
    }
    // Before "until" the statement list keeps the blank lines after a ";":
    // so does the ";" read here, which the list reads when no end comment
    // comes first (a pair that be_add inserted, the next run finds written).
    const bool listGoesOn = semicolonRead && PeekIs("until");
    if (!readsSemicolon || (PeekIn(kContinuingWords) && !listGoesOn) || W.LineIsBlank()) return;
    if (PeekIn(kSectionEnds) && (routineEnded || !PeekIn(kStatementSectionWords))) {
        // A comment on the line of the end stays there.
        if (!S.LineBreakFollows && !S.PeekComment().empty()) W.PlaceNextComment();
        return;
    }
    EndLine();
    if (semicolonRead) KeepBlankLines();
}

// --- Uses, label and exports clauses ------------------------------------------------

// The action's own unit is written first and an entry that the action drops
// is taken out with one separator, so that the clause stays a valid list;
// comments and conditional text in the clause always stay, and the clause
// goes as a whole only when nothing else is left in it.
void TRoutineGrammar::ProcessUsesClause() {
    const std::size_t clauseStart =
        W.KeywordPos >= 0 ? static_cast<std::size_t>(W.KeywordPos) : OutputPosition();
    const std::size_t afterKeyword = OutputPosition();
    State.UsesClauseRemoved = false;
    IndentStep();
    NewLine();
    const bool entryPerLine = Engine.ParsingProjectFile || Opt.NLAfterEachUnit;
    int kept = 0;  // entries in the output, the action's own included
    std::size_t separatorAt = std::string::npos;  // before the last "," written
    if (Engine.ExtendsUses) {
        const std::size_t before = OutputPosition();
        Probes().WriteFirstUsesEntry(Engine);
        Engine.ExtendsUses = false;
        if (OutputPosition() > before) {
            ++kept;
            separatorAt = W.Output->Text().rfind(',');
            if (entryPerLine) NewLine();
        }
    }
    while (!AtEnd()) {
        WriteLeadingComments();
        const std::size_t entryStart = OutputPosition();
        const bool textBefore = !TextSince(afterKeyword).empty();
        std::string entry = G.Expressions.ParseQualifiedIdent();
        CollectPackageUnit(entry);
        if (PeekIs("in")) {
            Keyword("in");
            Token();
            entry = W.CurrentToken;
            const std::string joined = Engine.SourceFolder + UnquotedString(entry);
            if (!Engine.SourceFolder.empty() && FileExists(joined) && W.LastTokenPos >= 0 &&
                W.GoBackTo(static_cast<std::size_t>(W.LastTokenPos))) {
                std::string quoted = joined;
                ReplaceAll(quoted, "'", "''");
                W.EmitText("'" + quoted + "'");
            }
        }
        const std::string key = LowerCase(UnquotedString(entry));
        const std::string file = ResolveUnitSource(entry);
        Engine.UsedUnits.emplace(UsedUnitName(file, entry), W.OutputLine + 1);
        // A unit not found has no symbol file beside it to look for.
        if (!CgiMode && !file.empty()) {
            const std::string symbols = SymbolFileOf(file);
            if (!symbols.empty()) Symbols().ReadUsedUnit(file, symbols);
        }
        const bool last = PeekIs(";");
        // The only entry of a clause that also holds comments or conditional
        // text stays: without it that text would stand in no clause.
        const bool mayDrop = !(last && kept == 0 && (textBefore || CommentAhead()));
        const bool dropped =
            mayDrop && (Probes().DropsUsesEntry(Engine, key) || Strings().DropsUsesEntry(key));
        if (!dropped) {
            JoinNext();
            ++kept;
        } else {
            W.GoBackTo(entryStart);
            WriteLeadingComments();
        }
        if (!PeekIn(" , ; ")) {
            Token(";");
            break;
        }
        if (dropped && !last) {
            SkipTokenUnwritten();
            continue;
        }
        if (dropped && kept == 0) {
            SkipTokenUnwritten();
            W.GoBackTo(clauseStart);
            UnindentStep();
            State.UsesClauseRemoved = true;
            return;
        }
        if (dropped) RemoveSeparator(separatorAt);
        if (!last) separatorAt = OutputPosition();
        Token();
        if (last) break;
        if (entryPerLine) NewLine();
    }
    UnindentStep();
    NewLine();
    FormatOnlyAfterUses();
    // The combined unit gets one uses clause of its own per part.
    if (Acting(tia_package) && Engine.PackageSections && W.GoBackTo(clauseStart))
        State.UsesClauseRemoved = true;
}

// A used unit counts for the interface once any interface part names it.
void TRoutineGrammar::CollectPackageUnit(const std::string& unit) {
    TCombinedSections* sections = Engine.PackageSections;
    if (!Acting(tia_package) || !sections) return;
    const std::string name = LowerCase(unit);
    if (State.InInterfacePart) {
        sections->ImplementationUnits.erase(name);
        sections->InterfaceUnits.insert(name);
    } else if (!sections->InterfaceUnits.contains(name)) {
        sections->ImplementationUnits.insert(name);
    }
}

void TRoutineGrammar::SkipTokenUnwritten() {
    const std::size_t before = OutputPosition();
    Token();
    W.GoBackTo(before);
}

// The "," at `at` goes; the blanks and line break after it go too unless a
// comment stands between it and the end of the output.
void TRoutineGrammar::RemoveSeparator(std::size_t at) {
    if (at == std::string::npos || at >= OutputPosition()) return;
    const std::string after(W.Output->Since(at + 1));
    if (after.find_first_not_of(" \r\n") == std::string::npos)
        W.GoBackTo(at);
    else
        W.ReplaceSince(at, after);
}

std::string TRoutineGrammar::UnitFileName(const std::string& entry) {
    std::string name = UnquotedString(entry);
    ReplaceAll(name, "\\", "/");
    return UnitSourceName(name);
}

const std::vector<std::string>& TRoutineGrammar::SourceFolder() const {
    const std::string& file = Engine.FileName();
    if (SourceFolderList.empty() || SourceFolderFile != file) {
        SourceFolderFile = file;
        SourceFolderList = {fs::absolute(file).parent_path()};
    }
    return SourceFolderList;
}

// Below the parsed file's folder (for a project file its bare file name there
// too), then along the library search path; never in the program's working
// folder, which says nothing about where a user's sources are.
// A bare unit name stands for "name.pp" or "name.pas", looked for in that
// order in each folder as the compiler does.
std::string TRoutineGrammar::ResolveUnitSource(const std::string& entry) const {
    const std::string name = UnitFileName(entry);
    std::vector<std::string> names{name};
    if (!HasExtension(UnquotedString(entry)))
        names.insert(names.begin(), name.substr(0, name.size() - 4) + ".pp");
    const auto find = [&](const std::vector<std::string>& folders, bool bare) {
        for (const std::string& folder : folders)
            for (const std::string& each : names) {
                const std::string wanted = bare ? fs::path(each).filename().string() : each;
                std::string found = FindFileInFolders(wanted, {folder}, S.Folders);
                if (!found.empty()) return found;
            }
        return std::string();
    };
    const std::vector<std::string>& sourceFolder = SourceFolder();
    std::string found = find(sourceFolder, false);
    if (found.empty() && Engine.ParsingProjectFile) found = find(sourceFolder, true);
    if (found.empty()) found = find(SearchPathFolders(LibPath), false);
    return found;
}

std::string TRoutineGrammar::FindUnitSource(const std::string& entry) const {
    return UsedUnitName(ResolveUnitSource(entry), entry);
}

std::string TRoutineGrammar::UsedUnitName(const std::string& found,
                                          const std::string& entry) const {
    if (!found.empty()) return found;
    const std::string name = UnitFileName(entry);
    // The name a search that failed reports: the project's folder when the
    // search looked there last.
    std::string marker = "(";
    if (Engine.ParsingProjectFile)
        marker.append(fs::absolute(Engine.FileName()).parent_path().string())
            .append("/")
            .append(fs::path(name).filename().string());
    else
        marker.append(name);
    return marker.append(")");
}

void TRoutineGrammar::ParseLabelSection() {
    IndentStep();
    NewLine();
    for (;;) {
        Token();
        if (!PeekIs(",")) break;
        ReadSeparator();
    }
    ExpectSemicolon();
    UnindentStep();
    NewLine();
}

void TRoutineGrammar::ParseExportsSection() {
    for (;;) {
        NewLine();
        G.Expressions.ParseQualifiedIdent();
        if (PeekIs("(")) ParseFormalParameters(")");
        while (PeekIn(" index name ")) {
            Keyword();
            G.Expressions.ParseExpression();
        }
        if (PeekIs("resident")) Keyword();
        if (!PeekIs(",") || AtEnd()) break;
        ReadSeparator();
    }
    ExpectSemicolon();
}
