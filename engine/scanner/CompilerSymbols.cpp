/*
 * Decides, comment by comment, whether the code that follows is compiled, and applies the
 * directives that change symbols and switches. ProcessComment splits a "{$" or "(*$" comment into
 * upper-case parts. Conditional words then open, switch or close an entry on the Levels stack, and
 * State follows from the innermost entry. $DEFINE, $UNDEF and switch directives act only while
 * State is active: they edit the comma-framed Defined list or the global CompilerOptions table.
 * Before any directive, the open guards copy the whole state once, and EndGuard puts that copy
 * back. The free functions at the end read and write the switch table as letters or as
 * command-line switches.
 */
#include "engine/scanner/CompilerSymbols.h"

#include <cctype>

#include "engine/Trace.h"
#include "engine/Utilities.h"

// TSwitchValues, GetAllCompilerOptionFlags and the switch strings all follow this order by index.
// Changing the order or the count of 20 changes their meaning.
std::array<TCompilerOption, 20> CompilerOptions = {{
    {'O', "OPTIMIZATION", true, false},   {'A', "ALIGN", true, false},
    {'W', "STACKFRAMES", false, false},   {'U', "SAFEDIVIDE", false, false},
    {'R', "RANGECHECKS", false, false},   {'I', "IOCHECKS", true, false},
    {'Q', "OVERFLOWCHECKS", true, false}, {'V', "VARSTRINGCHECKS", true, false},
    {'B', "BOOLEVAL", false, false},      {'X', "EXTENDEDSYNTAX", true, false},
    {'T', "TYPEDADDRESS", false, false},  {'P', "OPENSTRINGS", true, false},
    {'H', "LONGSTRINGS", true, false},    {'J', "WRITEABLECONST", true, false},
    {'D', "DEBUGINFO", true, false},      {'L', "LOCALSYMBOLS", true, false},
    {'Y', "REFERENCEINFO", true, false},  {'C', "ASSERTIONS", true, false},
    {'h', "HINTS", true, false},          {'m', "MESSAGES", true, false},
}};

std::string CompilerSyms;
// Reset reads both strings on each call, so an edit to either one takes effect at the next Reset.
std::string PredefSyms = "DELPHI32;WIN32;DFS_WIN32;VER100";

namespace {

bool IsIdentifierChar(char c) {
    // The cast avoids passing a negative char to isalnum, where the behaviour is undefined.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Evaluates the expression of $IF and $ELSEIF (already in upper case). Only
// DEFINED(symbol), NOT, AND, OR and parentheses are understood; anything else
// makes the whole expression false, which is what a reader who cannot know
// the compiler's constants can honestly say about it.
class TConditionExpression {
  public:
    TConditionExpression(std::string_view text, const TCompilerSymbols& symbols)
        : Text(text), Symbols(symbols) {}

    bool Evaluate() {
        const bool value = Or();
        // Trailing text makes the whole expression false, as does any parse error. For example,
        // "DEFINED(A) X" leaves Peek at 'X'.
        return Valid && Peek() == 0 && value;
    }

  private:
    std::string_view Text;
    const TCompilerSymbols& Symbols;
    std::size_t At = 0;
    bool Valid = true;

    void SkipSpace() {
        while (At < Text.size() && IsSpace(Text[At]))
            ++At;
    }
    char Peek() {
        SkipSpace();
        // A 0 result marks the end of the text, which Evaluate relies on.
        return At < Text.size() ? Text[At] : 0;
    }
    // The identifier at the read position, without taking it.
    std::string_view Word() {
        SkipSpace();
        std::size_t end = At;
        while (end < Text.size() && IsIdentifierChar(Text[end]))
            ++end;
        return Text.substr(At, end - At);
    }
    bool TakeWord(std::string_view word) {
        // Word reads the whole identifier, so "ORDER" is not taken as OR.
        if (Word() != word) return false;
        At += word.size();
        return true;
    }
    bool TakeChar(char c) {
        // A mismatch both returns false and marks the whole expression invalid.
        if (Peek() != c) return Valid = false;
        ++At;
        return true;
    }

    bool Or() {
        bool value = And();
        while (Valid && TakeWord("OR"))
            value = And() || value;
        return value;
    }
    bool And() {
        bool value = Factor();
        while (Valid && TakeWord("AND"))
            value = Factor() && value;
        return value;
    }
    bool Factor() {
        // The recursion allows chains such as NOT NOT DEFINED(X).
        if (TakeWord("NOT")) return !Factor();
        if (Peek() == '(') {
            ++At;
            const bool value = Or();
            // A missing ')' sets Valid false, and Evaluate then returns false.
            TakeChar(')');
            return value;
        }
        if (TakeWord("DEFINED") && TakeChar('(')) {
            const std::string symbol(Word());
            At += symbol.size();
            // An empty symbol, as in "DEFINED()", or a missing ')' invalidates the expression.
            if (symbol.empty() || !TakeChar(')')) return Valid = false;
            return Symbols.IsDefined(symbol);
        }
        // Any other form, such as a comparison with a constant, lands here.
        return Valid = false;
    }
};

// One directive split into its parts, all in upper case: {$IFOPT R+} gives the
// word IFOPT, the argument R, the suffix + and the expression R+. The parts
// are views of one upper-case copy of the directive's body: every directive
// of a file passes here, and most need nothing but their word compared.
struct TDirective {
    std::string Body;
    std::string_view Word;
    std::string_view Expression;  // everything after the word, trimmed
    std::string_view Argument;    // the expression up to its first non-identifier character
    std::string_view Suffix;      // the rest of the expression
};

// The closing "}" or "*)" is optional, so an unclosed comment still splits. The views point into
// directive.Body and are valid only while that object is. Example: "{$define Foo}" gives Word
// "DEFINE" and Argument "FOO".
bool SplitDirective(std::string_view text, TDirective& directive) {
    std::string_view body;
    if (text.starts_with("{$")) {
        body = text.substr(2);
        if (body.ends_with('}')) body.remove_suffix(1);
    } else if (text.starts_with("(*$")) {
        body = text.substr(3);
        if (body.ends_with("*)")) body.remove_suffix(2);
    } else {
        return false;
    }
    directive.Body = UpperCase(body);
    const std::string_view upper = directive.Body;
    std::size_t wordEnd = 0;
    // The word runs to the first white space, so "{$R+,Q-}" has the word "R+,Q-".
    while (wordEnd < upper.size() && !IsSpace(upper[wordEnd]))
        ++wordEnd;
    directive.Word = upper.substr(0, wordEnd);
    const std::string_view expression = TrimmedView(upper.substr(wordEnd));
    directive.Expression = expression;
    std::size_t argumentEnd = 0;
    while (argumentEnd < expression.size() && IsIdentifierChar(expression[argumentEnd]))
        ++argumentEnd;
    directive.Argument = expression.substr(0, argumentEnd);
    directive.Suffix = expression.substr(argumentEnd);
    return true;
}

TCompilerOption* OptionByLetter(char letter) {
    for (auto& option : CompilerOptions)
        if (option.Letter == letter) return &option;
    return nullptr;
}

TCompilerOption* OptionByName(std::string_view name) {
    for (auto& option : CompilerOptions)
        if (name == option.LongName) return &option;
    return nullptr;
}

bool IfOptCondition(const TDirective& directive) {
    // A name longer than one letter is looked up as a long name, and an unknown name is false. A
    // single letter is on or off as its current value says, and only the suffix "-" inverts it.
    // "IFOPT R-" is therefore true when RANGECHECKS is off.
    if (directive.Argument.size() != 1) return OptionValueByName(directive.Argument);
    const bool on = GetOnOptionLetters().find(directive.Argument[0]) != std::string::npos;
    return directive.Suffix == "-" ? !on : on;
}

// A switch directive in active code: $R+ / $R- by letter, $RANGECHECKS ON/OFF
// by long name. Anything else (such as $R+,Q-) changes nothing.
void ApplySwitchDirective(const TDirective& directive) {
    // The word is upper case, so the letters 'h' and 'm' never match here. HINTS and MESSAGES
    // change only by long name, while "{$h+}" sets LONGSTRINGS.
    if (directive.Word.size() == 2) {
        TCompilerOption* option = OptionByLetter(directive.Word[0]);
        if (option && directive.Word[1] == '+') option->Value = true;
        if (option && directive.Word[1] == '-') option->Value = false;
        return;
    }
    TCompilerOption* option = OptionByName(directive.Word);
    // Only the exact arguments ON and OFF act, as in "{$RANGECHECKS ON}".
    if (option && directive.Argument == "ON") option->Value = true;
    if (option && directive.Argument == "OFF") option->Value = false;
}

}  // namespace

TCompilerSymbols::TCompilerSymbols() {
    NoteLastAction("TCompilerSymbols.Create");
    Reset();
}

void TCompilerSymbols::Reset() {
    NoteLastAction("TCompilerSymbols.Reset");
    State = es_enabled;
    Levels.clear();
    Defined.assign(1, ',');
    // Empty and duplicate pieces are skipped and symbols are upper-cased. The defaults give
    // ",DELPHI32,WIN32,DFS_WIN32,VER100,".
    const std::string pieces = Trim(CompilerSyms) + ";" + Trim(PredefSyms);
    for (const std::string_view piece : SplitParts(pieces, ';')) {
        const std::string symbol = UpperCase(Trim(piece));
        if (!symbol.empty() && !IsDefined(symbol)) Defined += symbol + ",";
    }
}

void TCompilerSymbols::define(const std::string& name) {
    NoteLastAction("TCompilerSymbols.define " + name);
    // Defining twice must not need two $UNDEFs to undo.
    if (!name.empty() && !IsDefined(name)) Defined += name + ",";
}

void TCompilerSymbols::undefine(const std::string& name) {
    NoteLastAction("TCompilerSymbols.undefine " + name);
    const std::size_t at = Defined.find("," + name + ",");
    // This erases the leading comma and the name, and the following comma becomes the next leading
    // one. For example, ",A,B," without A becomes ",B,".
    if (!name.empty() && at != std::string::npos) Defined.erase(at, name.size() + 1);
}

bool TCompilerSymbols::IsDefined(std::string_view name) const {
    // The name is searched rather than "," + name + ",": no text to build,
    // and far fewer places to compare than there are commas.
    if (name.empty()) return Defined.find(",,") != std::string::npos;
    for (std::size_t at = Defined.find(name); at != std::string::npos;
         at = Defined.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        // A match counts only when framed by commas. In ",WIN32,", the name "WIN" is found at 1
        // but is followed by '3', so it does not match.
        if (at > 0 && Defined[at - 1] == ',' && end < Defined.size() && Defined[end] == ',')
            return true;
    }
    return false;
}

int TCompilerSymbols::Depth() const {
    return static_cast<int>(Levels.size());
}

bool TCompilerSymbols::Compiled() const {
    // With no open level, code is compiled.
    return Levels.empty() || (Levels.back().ParentActive && Levels.back().Condition);
}

void TCompilerSymbols::EnterState(bool wasCompiled) {
    // Compiled both before and after still gives es_enable. An excluded region that stays excluded
    // keeps its es_disabled. The scanner's AdvanceEnableState then turns es_enable into es_enabled
    // and es_disable into es_disabled.
    if (Compiled())
        State = es_enable;
    else if (wasCompiled)
        State = es_disable;
}

void TCompilerSymbols::OpenLevel(bool condition) {
    const bool parentActive = Compiled();
    // The fields are ParentActive, BranchTaken and Condition. Condition keeps the raw test, so
    // "$IFDEF A" with A defined inside excluded code stores Condition true but BranchTaken false.
    Levels.push_back({parentActive, parentActive && condition, condition});
    EnterState(parentActive);
}

void TCompilerSymbols::SwitchBranch(bool condition) {
    // A stray $ELSE or $ELSEIF with no open level is ignored.
    if (Levels.empty()) return;
    const bool wasCompiled = Compiled();
    LevelInfo& level = Levels.back();
    // Take "{$IFDEF A}..{$ELSE}" with A undefined in compiled code. The level starts as
    // {true,false,false}. The $ELSE gives Condition true and BranchTaken true, so State becomes
    // es_enable. A later $ELSEIF gets Condition false.
    level.Condition = !level.BranchTaken && condition;
    level.BranchTaken = level.BranchTaken || (level.ParentActive && level.Condition);
    EnterState(wasCompiled);
}

void TCompilerSymbols::CloseLevel() {
    // An unmatched $ENDIF changes nothing.
    if (Levels.empty()) return;
    const bool wasCompiled = Compiled();
    Levels.pop_back();
    EnterState(wasCompiled);
}

// This gives the same classification as ProcessComment without touching any state.
TConditionalRole ConditionalRoleOf(std::string_view comment) {
    TDirective directive;
    if (!SplitDirective(comment, directive)) return TConditionalRole::None;
    const std::string_view word = directive.Word;
    if (word == "IFDEF" || word == "IFNDEF" || word == "IFOPT" || word == "IF")
        return TConditionalRole::Open;
    if (word == "ELSEIF") return TConditionalRole::ElseIf;
    if (word == "ELSE") return TConditionalRole::Else;
    if (word == "ENDIF" || word == "IFEND") return TConditionalRole::Close;
    return TConditionalRole::None;
}

void TCompilerSymbols::ProcessComment(std::string_view text) {
    TDirective directive;
    if (!SplitDirective(text, directive)) return;
    // This runs for every directive, even one that changes nothing, so the guards copy before any
    // change can happen.
    BeforeChange();
    const std::string_view word = directive.Word;
    if (word == "IFDEF") {
        OpenLevel(IsDefined(directive.Argument));
    } else if (word == "IFNDEF") {
        OpenLevel(!IsDefined(directive.Argument));
    } else if (word == "IFOPT") {
        OpenLevel(IfOptCondition(directive));
    } else if (word == "IF") {
        OpenLevel(TConditionExpression(directive.Expression, *this).Evaluate());
    } else if (word == "ELSEIF") {
        SwitchBranch(TConditionExpression(directive.Expression, *this).Evaluate());
    } else if (word == "ELSE") {
        SwitchBranch(true);
    } else if (word == "ENDIF" || word == "IFEND") {
        CloseLevel();
    } else if (!IsActiveState(State)) {
        return;
    } else if (word == "DEFINE") {
        define(std::string(directive.Argument));
    } else if (word == "UNDEF") {
        undefine(std::string(directive.Argument));
    } else {
        // Unknown words reach here and change nothing unless they are switch forms.
        ApplySwitchDirective(directive);
    }
}

TSwitchValues CurrentSwitchValues() {
    TSwitchValues values{};
    // Index i matches the table order, which RestoreSwitchValues relies on.
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        values[i] = CompilerOptions[i].Value;
    return values;
}

void RestoreSwitchValues(const TSwitchValues& values) {
    for (std::size_t i = 0; i < CompilerOptions.size(); ++i)
        CompilerOptions[i].Value = values[i];
}

TCompilerSymbols::Snapshot TCompilerSymbols::SaveState() const {
    // The switch values are global, yet they are saved with the symbols so that a restore undoes
    // switch directives too.
    return {Defined, State, Levels, CurrentSwitchValues()};
}

void TCompilerSymbols::RestoreState(const Snapshot& snapshot) {
    Defined = snapshot.Defined;
    State = snapshot.State;
    Levels = snapshot.Levels;
    RestoreSwitchValues(snapshot.SwitchValues);
}

void TCompilerSymbols::BeginGuard(TGuard& guard) {
    // Taken is cleared so the first directive after this point copies the state.
    guard.Taken = false;
    guard.Outer = Guard;
    Guard = &guard;
}

void TCompilerSymbols::EndGuard(TGuard& guard) {
    if (guard.Taken) RestoreState(guard.Saved);
    // Guards must end in the reverse of the order they began, because Guard becomes guard.Outer.
    Guard = guard.Outer;
}

// An outer guard that was taken already holds an older state than any inner one.
void TCompilerSymbols::BeforeChange() {
    // If an inner guard begins after its outer guard was taken, only the inner one copies at the
    // next directive.
    for (TGuard* guard = Guard; guard && !guard->Taken; guard = guard->Outer) {
        guard->Saved = SaveState();
        guard->Taken = true;
    }
}

bool OptionValueByName(std::string_view name) {
    const TCompilerOption* option = OptionByName(name);
    // An unknown name counts as off.
    return option && option->Value;
}

std::string GetOnOptionLetters() {
    std::string letters;
    for (const auto& option : CompilerOptions)
        if (option.Value) letters += option.Letter;
    return letters;
}

std::string GetAllCompilerOptionFlags() {
    std::string letters;
    for (const auto& option : CompilerOptions)
        letters += option.Letter;
    NoteLastAction("GetAllCompilerOptionFlags " + letters);
    return letters;
}

std::string GetAllCompilerOptionFlagsAsSwitches() {
    NoteLastAction("GetAllCompilerOptionFlagsAsSwitches");
    std::string switches;
    for (const auto& option : CompilerOptions) {
        // HINTS and MESSAGES have no command-line switch.
        if (!std::isupper(static_cast<unsigned char>(option.Letter))) continue;
        switches += "-$";
        switches += option.Letter;
        switches += option.Value ? "+ " : "- ";
    }
    return switches;
}

void SetCompilerOptionFlags(std::string_view letters) {
    NoteLastAction("SetCompilerOptionFlags " + std::string(letters));
    for (auto& option : CompilerOptions)
        option.Value = letters.find(option.Letter) != std::string_view::npos;
}
