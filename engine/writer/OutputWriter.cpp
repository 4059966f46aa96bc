#include "engine/writer/OutputWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/EngineTypes.h"
#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/scanner/ScannerLexer.h"
#include "engine/writer/ExcludedCodeLayout.h"
#include "engine/writer/PatternTokenLines.h"
#include "engine/writer/SpellingDictionary.h"

namespace {

constexpr int kMaxErrors = 20;
// Messages and the lower-case token hold at most this many characters.
constexpr std::size_t kShortStringLength = 255;
// Fewer free columns than this make ForceBreak start a new line at once.
constexpr int kForceBreakMargin = 20;
// A short text of punctuation that tokens are looked up in (is the token a
// part of it?). Asked for every token written; the first character of a
// token decides nearly always, so it is tested against a mask in one step.
class TPunctuation {
  public:
    constexpr explicit TPunctuation(std::string_view text) : Text(text) {
        for (const char c : text)
            Mask |= Bit(c);  // a character outside the mask's range fails to compile
    }
    // `token` is a part of the text (an empty token is part of nothing).
    bool Holds(std::string_view token) const {
        if (token.empty() || token.size() > Text.size()) return false;
        const unsigned char first = static_cast<unsigned char>(token.front());
        if (first < kFirst || first >= kFirst + 64 || !(Mask & Bit(static_cast<char>(first))))
            return false;
        return token.size() == 1 || Text.find(token) != std::string_view::npos;
    }

  private:
    static constexpr unsigned kFirst = 32;  // the mask covers " " to "_"
    static constexpr std::uint64_t Bit(char c) {
        const unsigned code = static_cast<unsigned char>(c);
        if (code < kFirst || code >= kFirst + 64) throw "outside the mask";
        return std::uint64_t{1} << (code - kFirst);
    }
    std::string_view Text;
    std::uint64_t Mask = 0;
};

// After one of these tokens a line may run this many columns past the limit.
constexpr TPunctuation kLongAfter(":=.[(");
constexpr int kLongAfterExtra = 5;
// Tokens that never start a wrapped line.
constexpr TPunctuation kNeverWrapped(":,;.])");

// The sum of the bytes of `text`, eight at a time: each pair of neighbouring
// bytes is added into a 16-bit lane, and one multiplication adds the four
// lanes into the top one (at most 8 * 255, so no lane overflows).
unsigned ByteSum(std::string_view text) {
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    constexpr std::uint64_t kAllLanes = 0x0001000100010001ull;
    unsigned sum = 0;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= text.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + at, sizeof chunk);
        const std::uint64_t lanes = (chunk & kLowBytes) + ((chunk >> 8) & kLowBytes);
        sum += static_cast<unsigned>((lanes * kAllLanes) >> 48);
    }
    for (; at < text.size(); ++at)
        sum += static_cast<unsigned char>(text[at]);
    return sum;
}

bool IsCommentText(std::string_view text) {
    return text.starts_with("{") || text.starts_with("(*") || text.starts_with("//");
}

// Length of the line break that ends just before `end` in `text` (0 for none).
std::size_t LineBreakBefore(const std::string& text, std::size_t end) {
    if (end == 0) return 0;
    if (text[end - 1] == '\r') return 1;
    if (text[end - 1] != '\n') return 0;
    return end >= 2 && text[end - 2] == '\r' ? 2 : 1;
}

// Where the line that runs up to `end` begins.
std::size_t LineStartBefore(const std::string& text, std::size_t end) {
    const std::size_t lineBreak = FindLastLineBreak(text, end);
    return lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
}

bool IsBlankRun(const std::string& text, std::size_t from, std::size_t to) {
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c == ' '; });
}

bool EndsWithBlanks(const std::string& text, std::size_t count) {
    return text.size() >= count && std::all_of(text.end() - static_cast<std::ptrdiff_t>(count),
                                               text.end(), [](char c) { return c == ' '; });
}

}  // namespace

TOutputWriter::TOutputWriter(TPasPPrint& engine) : Engine(engine) {}

void TOutputWriter::ResetForParse() {
    OutputLine = 0;
    LastCodeLine = -1;
    Column = 0;
    IndentColumn = 0;
    WrapColumn = 0;
    WrapAllowed = true;
    LongAfterPrevious = false;
    BindsToNext = false;
    LastTokenPos = -1;
    KeywordPos = -1;
    Capturing = false;
    CaptureText.clear();
    ChecksumOn = true;
    Checksum = 0;
    CommentCount = 0;
    ConditionalCount = 0;
    CommentLines = nullptr;
    ErrorCount = 0;
    CurrentToken.clear();
    CurrentTokenLower.clear();
    LastIdentifier.clear();
    LastKeyword.clear();
    ContextName.clear();
    LineCommentOutput = nullptr;
    LineCommentEnd = 0;
    Resume = {};
    Scramble = Engine.InstrumentAction == tia_scramble;
    if (Scramble) Random.seed(std::random_device{}());
}

void TOutputWriter::ReleaseBuffers() {
    for (std::string* text : {&CaptureText, &CurrentToken, &CurrentTokenLower, &LastIdentifier,
                              &LastKeyword, &ContextName})
        text->shrink_to_fit();
}

bool TOutputWriter::FormattingOff() const {
    return Engine.Scanner.FormattingOff;
}

// --- Writing into the stream ---------------------------------------------

void TOutputWriter::Put(std::string_view text) {
    Put(text, HasLineBreak(text));
}

void TOutputWriter::Put(std::string_view text, bool lineBreaks) {
    if (!lineBreaks) {
        Output->Write(text);
        return;
    }
    // Line by line straight into the stream: a long comment is not copied
    // once more just to convert its line breaks.
    for (std::size_t at = FindLineBreak(text); at != std::string_view::npos;
         at = FindLineBreak(text)) {
        Output->Write(text.substr(0, at));
        Output->Write("\r\n");
        text.remove_prefix(at + (text.substr(at, 2) == "\r\n" ? 2 : 1));
    }
    Output->Write(text);
}

std::string_view TOutputWriter::LineStartRun(bool withLineBreak, int blanks) {
    const std::size_t count = static_cast<std::size_t>(std::max(blanks, 0));
    if (LineStart.size() < count + 2) LineStart.resize(count + 2, ' ');
    return withLineBreak ? std::string_view(LineStart).substr(0, count + 2)
                         : std::string_view(LineStart).substr(2, count);
}

void TOutputWriter::PutBlanks(int count) {
    if (count > 0) Output->Write(LineStartRun(false, count));
}

bool TOutputWriter::TakeBack(std::size_t count) {
    if (Output->Size() - Output->Protected() < count) return false;
    Output->StepBack(count);
    return true;
}

void TOutputWriter::AdoptRawText(std::size_t position) {
    const std::string_view copied = Output->Since(position);
    Output->ProtectRawSince(position);
    if (HasLineBreak(copied))
        Column = static_cast<int>(LengthAfterLastLineBreak(copied));
    else
        Column += static_cast<int>(copied.size());
}

void TOutputWriter::CopyRaw(const std::string& text) {
    const std::size_t start = Output->Size();
    Put(text);
    AdoptRawText(start);
    OutputLine += CountLineBreaks(text);
}

// --- Layout --------------------------------------------------------------

void TOutputWriter::NewLine() {
    Engine.Scanner.FlushPendingInclude();
    BreakLineHere();
}

void TOutputWriter::BreakLineHere() {
    if (Scramble || FormattingOff()) return;
    if (Capturing) CaptureText += "\r\n";
    TakeBackTrailingBlanks();
    Column = std::max(IndentColumn, 0);
    Output->Write(LineStartRun(true, Column));
    ++OutputLine;
}

void TOutputWriter::TakeBackTrailingBlanks() {
    const std::string& text = Output->Text();
    const std::size_t end = text.find_last_not_of(' ');
    const std::size_t lineEnd = end == std::string::npos ? 0 : end + 1;
    TakeBack(text.size() - std::max(lineEnd, Output->Protected()));
}

void TOutputWriter::EndOutput() {
    if (Output) TakeBackTrailingBlanks();
}

void TOutputWriter::Indent() {
    if (Scramble || FormattingOff()) return;
    PutBlanks(Engine.Options.IndentSize);
    Column += Engine.Options.IndentSize;
    WrapColumn = Column;
}

void TOutputWriter::Unindent() {
    if (Scramble || FormattingOff()) return;
    const int size = Engine.Options.IndentSize;
    if (size <= Column && EndsWithBlanks(Output->Text(), static_cast<std::size_t>(size)) &&
        TakeBack(static_cast<std::size_t>(size)))
        Column -= size;
    WrapColumn = Column;
}

std::size_t TOutputWriter::BlanksOnLine() const {
    const std::string& text = Output->Text();
    return text.size() - LineStartBefore(text, text.size());
}

bool TOutputWriter::OnlyBlanksOnLine() const {
    if (!Output) return false;
    const std::string& text = Output->Text();
    const std::size_t lineStart = LineStartBefore(text, text.size());
    return lineStart > 0 && IsBlankRun(text, lineStart, text.size());
}

void TOutputWriter::StartLine() {
    if (!OnlyBlanksOnLine()) {
        NewLine();
        return;
    }
    if (Scramble || FormattingOff() || Column == IndentColumn || !TakeBack(BlanksOnLine())) return;
    Column = std::max(IndentColumn, 0);
    PutBlanks(Column);
}

bool TOutputWriter::LineIsBlank() const {
    if (!Output || Column != IndentColumn || Column < 0) return false;
    const std::string& text = Output->Text();
    const std::size_t blanks = static_cast<std::size_t>(Column);
    return text.size() > blanks && EndsWithBlanks(text, blanks) &&
           LineBreakBefore(text, text.size() - blanks) > 0;
}

void TOutputWriter::DeleteLastChar() {
    if (FormattingOff()) return;
    if (Capturing && !CaptureText.empty()) CaptureText.pop_back();
    if (LineIsBlank() && !Scramble) {
        // The blank line goes, with its line break and the blank after the last
        // token of the line before.
        const std::string& text = Output->Text();
        const std::size_t blanks = static_cast<std::size_t>(Column);
        const std::size_t lineBreak = LineBreakBefore(text, text.size() - blanks);
        // Never the line break after protected text (excluded code).
        const bool lineBreakOwn = Output->Size() - Output->Protected() > blanks + lineBreak;
        if (lineBreakOwn && TakeBack(blanks + lineBreak)) {
            --OutputLine;
            Column = Engine.Options.Columns;
        }
    } else if (Column > 0 && TakeBack(1)) {
        --Column;
    }
}

void TOutputWriter::WriteRaw(const std::string& text) {
    CopyRaw(text);
    if (CommentLines && Engine.Scanner.IsComment)
        CommentLines->push_back(StripCommentDelimiters(text));
}

std::string TOutputWriter::CopyRestOfInput() {
    std::string rest = Engine.Scanner.CopyRest();
    Output->ProtectWritten();
    Column = static_cast<int>(LengthAfterLastLineBreak(Output->Text()));
    return rest;
}

bool TOutputWriter::WouldWrap(const std::string& token) const {
    if (!WrapAllowed || FormattingOff() || BindsToNext || kNeverWrapped.Holds(token)) return false;
    const int limit = Engine.Options.Columns + (LongAfterPrevious ? kLongAfterExtra : 0);
    return static_cast<int>(token.size()) + Column > limit;
}

[[gnu::always_inline]] inline void TOutputWriter::EmitText(const std::string& token,
                                                           bool lineBreaks, bool comment) {
    if (comment) {
        OutputLine += CountLineBreaks(token);
    } else if (ChecksumOn) {
        // Summed first and reduced once: the same 8-bit sum as byte by byte.
        Checksum = static_cast<int>((static_cast<unsigned>(Checksum) + ByteSum(token)) % 256);
    }
    if (Capturing) {
        CaptureText += token;
        CaptureText += ' ';
    }
    if (CommentLines && comment) CommentLines->push_back(StripCommentDelimiters(token));
    if (Resume.Output && !comment) ResumeAfterComment();

    // Formatting-off regions keep their own layout; a comment running over
    // several lines and a closing or separating token never start a line.
    if (!(comment && lineBreaks) && WouldWrap(token)) BreakForWrap();

    // Nothing may follow a line comment on its line: it would become part of
    // the comment.
    if (LineCommentOpen()) {
        if (Scramble)
            PutLineBreak();
        else
            BreakLineHere();
    }
    LastTokenPos = static_cast<std::ptrdiff_t>(Output->Size());
    // A code token holds no line break: straight into the stream.
    if (lineBreaks) {
        Put(token, true);
    } else {
        Output->Write(token);
        // An include's lines are its own; its code stands on its directive's line.
        if (!comment && !Engine.Scanner.InInclude()) LastCodeLine = OutputLine;
    }
    // The lines inside a comment are its text: the second pass must not
    // align them as declarations.
    if (lineBreaks && comment) Output->KeepLinesSince(static_cast<std::size_t>(LastTokenPos));
    if (token.starts_with("//")) {
        LineCommentOutput = Output;
        LineCommentEnd = Output->Size();
    }
    LongAfterPrevious = kLongAfter.Holds(token);
    BindsToNext = !comment && (token == "@" || (token == "." && DotOfAName()));
    if (lineBreaks)
        Column = static_cast<int>(LengthAfterLastLineBreak(token));
    else
        Column += static_cast<int>(token.size());
    if (!FormattingOff()) {
        Output->Write(' ');
        ++Column;
    }
}

void TOutputWriter::EmitText(const std::string& token) {
    EmitText(token, HasLineBreak(token), IsCommentText(token));
}

void TOutputWriter::EmitCodeToken(const std::string& token) {
    EmitText(token, false, false);
}

bool TOutputWriter::LineCommentOpen() const {
    if (Output != LineCommentOutput || Output->Size() < LineCommentEnd) return false;
    // Asked before every token; the line break that ends the comment's line
    // nearly always follows the blank written after the comment.
    const std::string& text = Output->Text();
    std::size_t at = LineCommentEnd;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && (text[at] == '\r' || text[at] == '\n')) return false;
    return FindLineBreak(text, at) == std::string_view::npos;
}

void TOutputWriter::PutLineBreak() {
    TakeBackTrailingBlanks();
    Put("\r\n");
    ++OutputLine;
    Column = 0;
}

void TOutputWriter::BreakForWrap() {
    if (Scramble) {
        PutLineBreak();
        return;
    }
    if (Column <= IndentColumn) return;
    BreakLineHere();
    ContinuationIndent();
}

// A continuation line starts at WrapColumn; when that would leave less than
// half of the line free, it moves a third of the way there only. It never
// starts left of the line it continues (WrapColumn may still be the column
// of an outer construct, such as a declaration after its parameter list), so
// that it cannot read as a line of its own.
void TOutputWriter::ContinuationIndent() {
    // No line was begun: the text stays as written.
    if (Scramble || FormattingOff()) return;
    const int column = ContinuationColumn(IndentOfLineBefore());
    // The step of IndentWrapped is an indentation: what wraps again goes on there.
    if (WrapColumn <= Column && Engine.Options.IndentWrapped)
        WrapColumn = Column + Engine.Options.IndentSize;
    PutBlanks(column - Column);
    Column = column;
}

int TOutputWriter::ContinuationColumn(int continued) const {
    const int columns = Engine.Options.Columns;
    const int start = std::max(IndentColumn, 0);
    int column = start;
    if (WrapColumn > start) {
        column += columns - WrapColumn < (columns - start) / 2 ? (WrapColumn - start) / 3
                                                               : WrapColumn - start;
    } else if (Engine.Options.IndentWrapped) {
        column += Engine.Options.IndentSize;
    }
    return std::max(column, continued);
}

int TOutputWriter::IndentOfLineBefore() const {
    const std::string& text = Output->Text();
    const std::size_t lineStart = LineStartBefore(text, text.size());
    if (lineStart == 0) return 0;
    const std::size_t end = lineStart - LineBreakBefore(text, lineStart);
    const std::size_t before = LineStartBefore(text, end);
    std::size_t first = before;
    while (first < end && text[first] == ' ')
        ++first;
    // A line of blanks alone has no text to keep clear of.
    return first == end ? 0 : static_cast<int>(first - before);
}

bool TOutputWriter::DotOfAName() const {
    const std::string& text = Output->Text();
    const std::size_t dot = static_cast<std::size_t>(LastTokenPos);
    if (dot == 0 || dot > text.size()) return false;
    const unsigned char before = static_cast<unsigned char>(text[dot - 1]);
    return std::isalnum(before) || before == '_';
}

void TOutputWriter::WrapBefore(const std::vector<std::string>& tokens) {
    if (!WrapAllowed || FormattingOff() || BindsToNext) return;
    int column = Column;
    bool longAfter = LongAfterPrevious;
    for (const std::string& token : tokens) {
        const int limit = Engine.Options.Columns + (longAfter ? kLongAfterExtra : 0);
        if (!kNeverWrapped.Holds(token) && column + static_cast<int>(token.size()) > limit) {
            BreakForWrap();
            return;
        }
        column += static_cast<int>(token.size());
        longAfter = kLongAfter.Holds(token);
    }
}

void TOutputWriter::ForceBreak() {
    WrapAllowed = false;
    if (Engine.Options.Columns - Column < kForceBreakMargin) {
        NewLine();
        ContinuationIndent();
    }
}

void TOutputWriter::ApplyWordStyle(std::string& word) {
    if (Scramble) {
        RandomCase(word);
        return;
    }
    switch (Engine.Options.Pascal_word_style) {
        case rw_lower:
            LowerCaseInPlace(word);
            break;
        case rw_upper:
            word = UpperCase(word);
            break;
        case rw_upperfirst:
            LowerCaseInPlace(word);
            if (!word.empty()) word[0] = UpperCase(word.substr(0, 1))[0];
            break;
        case rw_none:
            break;
    }
}

void TOutputWriter::RandomCase(std::string& word) {
    word = LowerCase(word);
    for (char& c : word)
        if (c >= 'a' && c <= 'z' && (Random() & 1u)) c = static_cast<char>(c - 'a' + 'A');
}

void TOutputWriter::EmitWord(std::string word) {
    ApplyWordStyle(word);
    EmitText(word);
}

// --- Reading -------------------------------------------------------------

void TOutputWriter::ReadScannerToken() {
    TPascalScanner& scanner = Engine.Scanner;
    TMyStream* const output = Output;
    const std::size_t size = output->Size();
    scanner.ReadToken(CurrentToken);
    // Whatever the scanner wrote itself (an include directive, the white space
    // before a formatting-on marker) is raw text.
    if (Output == output && output->Size() > size) AdoptRawText(size);
    if (FormattingOff()) {
        std::string leading;
        scanner.TakeLeadingText(leading);
        if (!leading.empty()) CopyRaw(leading);
    }
}

bool TOutputWriter::ReadCodeToken(bool checkStop) {
    if (checkStop && Engine.StopRequested) ReportError("* ");
    TPascalScanner& scanner = Engine.Scanner;
    for (;;) {
        ReadScannerToken();
        if (!scanner.IsComment || CurrentToken.empty()) break;
        HandleComment();
        if (scanner.EndOfInput) {
            CurrentToken.clear();
            break;
        }
    }
    SetLowerToken();
    return !CurrentToken.empty();
}

// Inline into its callers: it runs for every token read.
inline void TOutputWriter::SetLowerToken() {
    const TPascalScanner& scanner = Engine.Scanner;
    if (scanner.TokenWasPeeked && !CurrentToken.empty()) {
        // A plain copy of the whole text: cheaper than a copy of a part.
        if (scanner.PeekToken.size() <= kShortStringLength)
            CurrentTokenLower = scanner.PeekToken;
        else
            CurrentTokenLower.assign(scanner.PeekToken, 0, kShortStringLength);
        return;
    }
    CurrentTokenLower.assign(CurrentToken, 0, kShortStringLength);
    LowerCaseInPlace(CurrentTokenLower);
}

void TOutputWriter::NextToken() {
    if (!ReadCodeToken(true)) return;
    EmitCodeToken(CurrentToken);
    RecordPatternToken();
}

void TOutputWriter::NextNumber() {
    if (!ReadCodeToken(true)) return;
    TPascalScanner& scanner = Engine.Scanner;
    const std::size_t length =
        CurrentToken.size() + NumberLiteralTail(CurrentToken, scanner.TextAfterToken());
    if (length > CurrentToken.size()) {
        // The parts follow each other directly: no comment or white space between.
        std::string number = std::move(CurrentToken);
        while (number.size() < length) {
            ReadScannerToken();
            if (CurrentToken.empty()) break;
            number += CurrentToken;
        }
        CurrentToken = std::move(number);
        CurrentTokenLower.assign(CurrentToken, 0, kShortStringLength);
        LowerCaseInPlace(CurrentTokenLower);
    }
    EmitCodeToken(CurrentToken);
    RecordPatternToken();
}

void TOutputWriter::NextTokenRaw() {
    if (Engine.StopRequested) ReportError("* ");
    ReadScannerToken();
    SetLowerToken();
    if (CurrentToken.empty()) return;
    EmitText(CurrentToken);
    if (Engine.Scanner.IsComment) ++CommentCount;
}

void TOutputWriter::ExpectKeyword(std::string_view word) {
    if (ReadCodeToken(true)) {
        const bool lowerAtHand = !Scramble && Engine.Options.Pascal_word_style == rw_lower &&
                                 CurrentTokenLower.size() == CurrentToken.size();
        if (FormattingOff() || lowerAtHand) {
            EmitCodeToken(FormattingOff() ? CurrentToken : CurrentTokenLower);
        } else {
            std::string styled = CurrentToken;
            ApplyWordStyle(styled);
            EmitCodeToken(styled);
        }
        // Taken after the word is written: a wrap before it moves it.
        KeywordPos = LastTokenPos;
        RecordPatternToken();
    }
    LastKeyword = CurrentTokenLower;
    if (!word.empty()) ReportError(word);
}

void TOutputWriter::EmitIdentifier() {
    if (!ReadCodeToken(false)) return;
    if (Scramble) {
        if (!FormattingOff()) RandomCase(CurrentToken);
    } else if (const auto stored = IdentifierDictionary->find(CurrentTokenLower)) {
        if (Engine.LearnSpellings && *stored != CurrentToken)
            Engine.LearnedSpellings.emplace_back(CurrentToken, *stored);
        else if (Engine.Options.RenameIds && !FormattingOff())
            CurrentToken = *stored;
    } else {
        IdentifierDictionary->insert(CurrentTokenLower, CurrentToken);
    }
    EmitCodeToken(CurrentToken);
    RecordPatternToken();
    LastIdentifier = CurrentTokenLower;
}

void TOutputWriter::RecordPatternToken() {
    if (Engine.InstrumentAction != tia_checkscope) return;
    // The whole text: the lower-case copy of the token is cut at the short
    // string length, and a placeholder may stand for a long string literal.
    Engine.PatternTokens.Add(CurrentToken,
                             PatternLinesOfSource ? Engine.Scanner.CurrentLine() : OutputLine + 1);
}

bool TOutputWriter::PlaceNextComment() {
    TPascalScanner& scanner = Engine.Scanner;
    std::string special;
    if (scanner.PeekComment().empty() && !scanner.PeekSpecialComment(special, kShortStringLength) &&
        !scanner.PeekIsConditional())
        return false;
    ReadScannerToken();
    if (!scanner.IsComment || CurrentToken.empty()) return false;
    // The grammar places it and lays out the line after it itself.
    const TScopedValue<bool> placing(PlacingComment, true);
    HandleComment();
    return true;
}

// --- Errors --------------------------------------------------------------

void TOutputWriter::ReportError(std::string_view message) {
    const bool marked = !message.empty() && (message[0] == '!' || message[0] == '*');
    const bool fatal = marked && message[0] == '*';
    // The usual call names the token expected, and it came: nothing to build.
    const bool came = ExpectedTokenCame(message);
    std::string text;
    if (marked) {
        ++ErrorCount;
        text = message.substr(1);
        AddErrorLine(text, true);
    } else if (!came) {
        ++ErrorCount;
        text.append("\"").append(message).append("\" instead of \"");
        text.append(CurrentToken).append("\" expected.");
        if (text.size() > kShortStringLength) text.resize(kShortStringLength);
        AddErrorLine(text, false);
    }
    if (fatal) throw MyException("Parsing interrupted.");
    if (ErrorCount > kMaxErrors) throw MyException("Too many errors");
}

void TOutputWriter::AddErrorLine(const std::string& text, bool showList) {
    IWarningList* list = Engine.WarningListbox;
    if (!list) return;
    const int line = Engine.Scanner.CurrentLine();
    list->addLine(Engine.Scanner.FileName() + ", " + std::to_string(line) + ": " + text, line);
    if (showList && !CgiMode) list->showList();
}

// --- Comments ------------------------------------------------------------

void TOutputWriter::HandleComment() {
    TPascalScanner& scanner = Engine.Scanner;
    if (Engine.InstrumentAction == tia_package) FixResourceDirective(CurrentToken);
    // Nothing below reads another token into CurrentToken.
    const std::string& token = CurrentToken;
    const bool layout = !FormattingOff();
    const int resume =
        layout && !Scramble && !PlacingComment ? ColumnToResume(IsConditionalDirective(token)) : -1;
    Resume = {};

    std::string leading;
    scanner.TakeLeadingText(leading);
    bool startsLine = HasLineBreak(leading);

    const bool conditional = Engine.Options.IFDef_in_Column1 && IsConditionalDirective(token);
    if (conditional) ++ConditionalCount;
    int pulledBreaks = 0;
    if (conditional && layout && !Scramble && !startsLine) pulledBreaks = KeepDirectiveOnItsLine();
    const bool toColumn1 = conditional && pulledBreaks == 0;
    if (toColumn1) {
        if (layout && startsLine && !OnlyBlanksOnLine()) NewLine();
        if (layout && OnlyBlanksOnLine()) {
            if (TakeBack(BlanksOnLine())) Column = 0;
            startsLine = false;
        }
    }

    if (Scramble && !IsSpecialComment(token)) {
        if (scanner.Disabled_Code() == es_disable) CopyExcludedCode();
        return;
    }

    // A blank line begun at another column than the indentation (a
    // continuation, an aligned operator) is reused, so that no line of
    // blanks stays behind.
    if (layout && startsLine) {
        StartLine();
    } else if (layout && !toColumn1 && OnlyBlanksOnLine() && OutputLine > 0) {
        pulledBreaks = PullBackToPreviousLine();
    }

    ++CommentCount;
    // A comment stays where the source put it: at the end of the line it
    // followed (also when pulled back there), or at the start of a line. A
    // wrapped comment would start a continuation line, which a second run
    // would read as a comment of its own line and move to the indentation.
    const bool wrapAllowed = WrapAllowed;
    WrapAllowed = false;
    LastCommentStart = Output ? Output->Size() : 0;
    EmitText(token);
    WrapAllowed = wrapAllowed;

    CopyCodeLeftOut();

    const bool lineComment = token.starts_with("//");
    if (!lineComment && IsSpecialComment(token) && !scanner.PeekComment().empty()) return;
    EndCommentLine(lineComment);
    // The blank lines the writer had begun before the comment come after it.
    for (int i = 1; i < pulledBreaks; ++i)
        NewLine();
    if (resume >= 0 && resume != Column && OnlyBlanksOnLine())
        Resume = {Output, Output->Size(), OutputLine, resume};
}

int TOutputWriter::ColumnToResume(bool directive) const {
    if (Resume.Output == Output && Output && Resume.At == Output->Size() &&
        Resume.Line == OutputLine)
        return Resume.Column;  // the comment follows one that left a line
    if (!directive || OnlyBlanksOnLine()) return -1;
    return ContinuationColumn(IndentOfCurrentLine());
}

int TOutputWriter::IndentOfCurrentLine() const {
    const std::string& text = Output->Text();
    const std::size_t lineStart = LineStartBefore(text, text.size());
    std::size_t first = lineStart;
    while (first < text.size() && text[first] == ' ')
        ++first;
    return static_cast<int>(first - lineStart);
}

void TOutputWriter::ResumeAfterComment() {
    const TResume resume = std::exchange(Resume, {});
    if (resume.Output != Output || resume.At != Output->Size() || resume.Line != OutputLine ||
        FormattingOff() || !OnlyBlanksOnLine())
        return;
    const int blanks = static_cast<int>(BlanksOnLine());
    if (resume.Column > blanks) {
        PutBlanks(resume.Column - blanks);
    } else if (!TakeBack(static_cast<std::size_t>(blanks - resume.Column))) {
        return;
    }
    Column = resume.Column;
}

// A line comment runs to the end of its line, so a line break follows it even
// where the writer adds none of its own.
void TOutputWriter::EndCommentLine(bool lineComment) {
    NewLine();
    if (lineComment && Scramble && !FormattingOff()) PutLineBreak();
}

int TOutputWriter::KeepDirectiveOnItsLine() {
    return OnlyBlanksOnLine() && OutputLine > 0 ? PullBackToPreviousLine() : 0;
}

int TOutputWriter::PullBackToPreviousLine() {
    const std::string& text = Output->Text();
    std::size_t end = text.size();
    int breaks = 0;
    for (;;) {
        const std::size_t lineStart = LineStartBefore(text, end);
        if (lineStart == 0 || !IsBlankRun(text, lineStart, end)) break;
        const std::size_t before = lineStart - LineBreakBefore(text, lineStart);
        if (before < Output->Protected()) break;
        end = before;
        ++breaks;
    }
    if (breaks == 0 || !TakeBack(text.size() - end)) return 0;
    OutputLine -= breaks;
    Column = static_cast<int>(LengthAfterLastLineBreak(Output->Text()));
    // The line lost the blank after its last token when it ended.
    if (Column > 0 && !EndsWithBlanks(Output->Text(), 1)) {
        Output->Write(' ');
        ++Column;
    }
    return breaks;
}

void TOutputWriter::CopyCodeLeftOut() {
    if (Engine.Scanner.Disabled_Code() != es_disable) return;
    // The excluded code is copied with the white space after the directive,
    // which replaces the writer's own blank.
    if (!FormattingOff() && TakeBack(1)) --Column;
    CopyExcludedCode();
}

void TOutputWriter::CopyExcludedCode() {
    TMyStream* const output = Output;
    const std::size_t start = output->Size();
    const bool enabledAgain = Engine.Scanner.CopyDisabledCode(OutputLine);
    if (Output == output) AdoptRawText(start);
    if (!enabledAgain) ReportError("*{$IFDEF} structure invalid");
}

void TOutputWriter::FixResourceDirective(std::string& token) const {
    const std::string lower = LowerCase(token);
    std::size_t argument = std::string::npos;
    if (lower.starts_with("{$r"))
        argument = 3;
    else if (lower.starts_with("(*$r"))
        argument = 4;
    if (argument == std::string::npos) return;
    // The star of an opening "(*" or a closing "*)" is no part of the argument.
    const std::size_t star = token.find('*', argument);
    if (star == std::string::npos || token.compare(star, 2, "*)") == 0) return;
    token.replace(star, 1, std::filesystem::path(Engine.Scanner.FileName()).stem().string());
}

std::string TOutputWriter::StripCommentDelimiters(std::string text) {
    for (const std::string_view delimiter : {"//", "{", "}", "(*", "*)"})
        ReplaceAll(text, delimiter, "");
    return text;
}

// --- Rewriting the end of the output --------------------------------------

bool TOutputWriter::GoBackTo(std::size_t position) {
    return ReplaceSince(position, std::string());
}

std::size_t TOutputWriter::PlaceBeforeLineBreak(std::size_t position, bool& blank) const {
    const std::string& text = Output->Text();
    blank = position > 0 && position < text.size() && text[position - 1] == '\r' &&
            text[position] == '\n';
    return blank ? position - 1 : position;
}

bool TOutputWriter::ReplaceSince(std::size_t position, const std::string& text) {
    if (!Output || position > Output->Size()) return false;
    bool blank = false;
    position = PlaceBeforeLineBreak(position, blank);
    if (position < Output->Protected()) return false;
    OutputLine -= CountLineBreaks(Output->Since(position));
    Output->StepBack(Output->Size() - position);
    if (blank) Output->Write(' ');
    Put(text);
    OutputLine += CountLineBreaks(text);
    Column = static_cast<int>(LengthAfterLastLineBreak(Output->Text()));
    return true;
}

// The checksum's share of written code text: its bytes apart from layout.
// Blanks inside a string literal are left out too, on both sides of a
// replacement alike.
static int CodeByteSum(std::string_view text) {
    int sum = 0;
    for (const unsigned char c : text)
        if (!std::isspace(c)) sum = (sum + c) % 256;
    return sum;
}

bool TOutputWriter::TakeBackCode(std::size_t position, const std::string& text) {
    if (!Output || position > Output->Size() || position < Output->Protected()) return false;
    if (ChecksumOn)
        Checksum =
            (Checksum + 256 - CodeByteSum(Output->Since(position)) + CodeByteSum(text)) % 256;
    return ReplaceSince(position, text);
}

TOutputWriter::TSavedState TOutputWriter::SaveState() const {
    TSavedState saved;
    saved.OutputSize = Output ? Output->Size() : 0;
    saved.OutputLine = OutputLine;
    saved.LastCodeLine = LastCodeLine;
    saved.Column = Column;
    saved.IndentColumn = IndentColumn;
    saved.WrapColumn = WrapColumn;
    saved.WrapAllowed = WrapAllowed;
    saved.LongAfterPrevious = LongAfterPrevious;
    saved.BindsToNext = BindsToNext;
    saved.Resume = Resume;
    saved.LastTokenPos = LastTokenPos;
    saved.KeywordPos = KeywordPos;
    saved.Capturing = Capturing;
    saved.CaptureText = CaptureText;
    saved.ChecksumOn = ChecksumOn;
    saved.Checksum = Checksum;
    saved.CommentCount = CommentCount;
    saved.ConditionalCount = ConditionalCount;
    saved.ErrorCount = ErrorCount;
    saved.CommentLineCount = CommentLines ? CommentLines->size() : 0;
    saved.CurrentToken = CurrentToken;
    saved.CurrentTokenLower = CurrentTokenLower;
    saved.LastIdentifier = LastIdentifier;
    saved.LastKeyword = LastKeyword;
    saved.ContextName = ContextName;
    return saved;
}

bool TOutputWriter::RestoreState(const TSavedState& saved) {
    if (!Output || saved.OutputSize > Output->Size()) return false;
    bool blank = false;
    const std::size_t position = PlaceBeforeLineBreak(saved.OutputSize, blank);
    if (position < Output->Protected()) return false;
    Output->StepBack(Output->Size() - position);
    if (blank) Output->Write(' ');
    OutputLine = saved.OutputLine;
    LastCodeLine = saved.LastCodeLine;
    Column = saved.Column;
    IndentColumn = saved.IndentColumn;
    WrapColumn = saved.WrapColumn;
    WrapAllowed = saved.WrapAllowed;
    LongAfterPrevious = saved.LongAfterPrevious;
    BindsToNext = saved.BindsToNext;
    Resume = saved.Resume;
    LastTokenPos = saved.LastTokenPos;
    KeywordPos = saved.KeywordPos;
    Capturing = saved.Capturing;
    CaptureText = saved.CaptureText;
    ChecksumOn = saved.ChecksumOn;
    Checksum = saved.Checksum;
    CommentCount = saved.CommentCount;
    ConditionalCount = saved.ConditionalCount;
    ErrorCount = saved.ErrorCount;
    if (CommentLines && CommentLines->size() > saved.CommentLineCount)
        CommentLines->resize(saved.CommentLineCount);
    CurrentToken = saved.CurrentToken;
    CurrentTokenLower = saved.CurrentTokenLower;
    LastIdentifier = saved.LastIdentifier;
    LastKeyword = saved.LastKeyword;
    ContextName = saved.ContextName;
    return true;
}

// --- Small helpers -------------------------------------------------------

bool TOutputWriter::PeekTokenIn(const std::string& list) const {
    return list.find(" " + Engine.Scanner.PeekToken + " ") != std::string::npos;
}

bool TOutputWriter::IsAllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void TOutputWriter::Progress() {
    IProgressHost* progress = Engine.Progress;
    if (!progress) return;
    progress->setPosition(Engine.Scanner.PercentDone());
    progress->processEvents();
}

// --- The scanner's view ----------------------------------------------------

void TOutputWriter::TScannerLink::SetCurrentOutput(TMyStream* output) {
    if (output == Writer.Output) return;
    // What was written before the switch belongs to a finished part of the
    // text (an include directive, an include's output): never step back into it.
    if (Writer.Output) {
        Writer.EndOutput();
        Writer.Output->ProtectWritten();
    }
    Writer.Output = output;
    if (!output) return;
    output->ProtectWritten();
    Writer.Column = static_cast<int>(LengthAfterLastLineBreak(output->Text()));
}

void TOutputWriter::TScannerLink::AddWarningLine(const std::string& text, int line) {
    if (Writer.Engine.WarningListbox) Writer.Engine.WarningListbox->addLine(text, line);
}

bool TOutputWriter::TScannerLink::OverwritePAS() const {
    return Writer.Engine.Options.OverwritePAS;
}

std::string TOutputWriter::TScannerLink::OutputFolder() const {
    return std::filesystem::path(Writer.Engine.OutFile).parent_path().string() + "/";
}

void TOutputWriter::TScannerLink::IncludeOutputFinished(std::unique_ptr<TMyStream> output,
                                                        const std::string& target,
                                                        const std::string& includeFile,
                                                        const TFileVersion& read) {
    // The include's code stands, for the including file, on its directive's line.
    Writer.LastCodeLine = Writer.OutputLine;
    Writer.Engine.IncludeOutputFinished(std::move(output), target, includeFile, read);
}

void TOutputWriter::TScannerLink::WriteExcludedCode(std::string_view raw) {
    TMyStream* output = Writer.Output;
    if (!output) return;
    // Text kept as written (formatting switched off) and scrambled text are
    // copied as they stand.
    if (Writer.Scramble || Writer.FormattingOff()) {
        output->Write(raw);
        return;
    }
    // Directives of compiled code go to column 1, or to the code's
    // indentation when that option is off.
    const TEngineOptions& options = Writer.Engine.Options;
    output->Write(
        LayOutExcludedCode(raw, options.IFDef_in_Column1 ? 0 : std::max(Writer.IndentColumn, 0)));
}
