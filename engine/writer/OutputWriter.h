#pragma once
// The output writer: the routines through which the grammar reads tokens and
// writes the first-pass text of a parse, and the engine's one error routine.
//
// Protocol: every token is written followed by one blank into a memory stream
// (Output), and the writer corrects the end of the stream by stepping back:
// DeleteLastChar joins a token to the one before, Unindent takes back
// indentation, a trailing comment is pulled back to the end of the previous
// line and a conditional directive back to column 1. A line never ends with a
// blank of the writer's own: NewLine takes back the blank after the last
// token (and the blanks of a line that holds only indentation) before the
// line break. A step back never takes
// text that was copied raw (excluded code, directives, formatting-off
// regions, include directives) or written before the output switched streams:
// those are protected in the stream (TMyStream::ProtectWritten).
//
// Owned by TPasPPrint, whose scanner reads through ScannerClient(). The grammar
// calls the operations below on `engine.Writer`; the driver resets the state
// with ResetForParse() and points Output at the first-pass stream before the
// grammar runs. Not included here: the check for identifiers declared more
// than once (CheckMultipleDefinitions), which needs the symbol tree.

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scanner/PascalScanner.h"

class TPasPPrint;

class TOutputWriter {
  public:
    explicit TOutputWriter(TPasPPrint& engine);
    TOutputWriter(const TOutputWriter&) = delete;
    TOutputWriter& operator=(const TOutputWriter&) = delete;

    // The engine side of the scanner: output stream, line counter, error
    // routine and include outputs.
    IScannerClient* ScannerClient() { return &Link; }

    // Puts every field below into its state at the start of a parse (Output
    // excepted).
    void ResetForParse();
    // Gives back what the texts of the last parse hold beyond their content:
    // one token may have been as large as its unit.
    void ReleaseBuffers();

    // --- State of one parse ---------------------------------------------
    TMyStream* Output = nullptr;       // the first-pass text, or the current include's output
    int OutputLine = 0;                // line breaks written so far
    int Column = 0;                    // characters on the current output line
    int IndentColumn = 0;              // indentation of new lines
    int WrapColumn = 0;                // where a wrapped continuation line should start
    bool WrapAllowed = true;           // EmitText may break lines
    bool LongAfterPrevious = false;    // the line may run long after the last EmitText token
    std::ptrdiff_t LastTokenPos = -1;  // stream position before that token
    std::ptrdiff_t KeywordPos = -1;    // stream position before the last ExpectKeyword word
    // The output line of the last code token (not comment) written; after an
    // include, the line of its directive. -1 before the first.
    int LastCodeLine = -1;
    // The last EmitText token was "@" or the dot of a qualified name ("A.B"),
    // which no line break may follow.
    bool BindsToNext = false;
    bool Capturing = false;  // emitted tokens are also appended to CaptureText
    std::string CaptureText;
    bool ChecksumOn = true;
    int Checksum = 0;  // additive checksum of emitted code text, 0..255
    int CommentCount = 0;
    std::size_t LastCommentStart = 0;  // stream position where the last comment was written
    int ConditionalCount = 0;          // conditional directives met while IFDef_in_Column1 is on
    // Receives the text of each comment without its delimiters; lent by the grammar.
    std::vector<std::string>* CommentLines = nullptr;
    int ErrorCount = 0;
    std::string CurrentToken;       // the current token as read (identifiers respelled)
    std::string CurrentTokenLower;  // the current token in lower case
    std::string LastIdentifier;     // lower case
    std::string LastKeyword;        // lower case
    std::string ContextName;        // free for the grammar's own use
    bool Scramble = false;          // tia_scramble: no layout of the writer's own, random case

    // --- Layout ---------------------------------------------------------
    // Starts a new line at IndentColumn (nothing under Scramble or while
    // formatting is off), taking back the unprotected blanks that end the
    // line before. Finishes a pending include output first.
    void NewLine();
    // The output ends here (the parse is done, or an include's output is left):
    // the blanks of the writer's own that end it are taken back.
    void EndOutput();
    // Starts a new line unless the current one holds only blanks; such a line
    // is reused with the indentation IndentColumn (unless its blanks are
    // protected), so that no line of blanks is left behind.
    void StartLine();
    // Writes IndentSize blanks on the current line; WrapColumn := Column.
    void Indent();
    // Takes back IndentSize blanks at the end of the current line when they
    // are there; WrapColumn := Column.
    void Unindent();
    // The current line holds nothing but its indentation (Column = IndentColumn)
    // and follows a line break of the current output.
    bool LineIsBlank() const;
    // Takes back the last character (normally the blank after the last token).
    // On a blank line its blanks and line break go, so that the output ends
    // with the last token of the line before (which lost its blank when the
    // line ended); the column is then unknown and set to Columns, so the next
    // token wraps.
    void DeleteLastChar();
    // Writes `text` unchanged and protects it from every later step back; the
    // column becomes the length after its last line break.
    void WriteRaw(const std::string& text);
    // Copies the rest of the input (see TPascalScanner::CopyRest) raw and
    // protected; the output is then the main file's again. Returns the text.
    std::string CopyRestOfInput();
    // Writes a token followed by one blank (none while formatting is off). The
    // line breaks before a token that would pass Columns (Columns + 5 after
    // ":", "=", ".", "[", "(" or ":="), continuing at WrapColumn but never
    // left of the line it continues; ":", ",", ";", ".", "]" and ")" never
    // start a line, and no line ends with the dot of a qualified name or the
    // address operator "@".
    void EmitText(const std::string& token);
    // EmitText would break the line before `token`, a one-line text.
    bool WouldWrap(const std::string& token) const;
    // `tokens` are the next tokens, which the grammar writes joined without
    // blanks and which no line break may part (a qualified name, "@" and its
    // operand): when EmitText would break the line before any of them, the
    // line breaks before the first.
    void WrapBefore(const std::vector<std::string>& tokens);
    // Wrapping is switched off; with fewer than 20 columns left the line is
    // broken now, with the continuation indentation of EmitText.
    void ForceBreak();
    // Letter case of reserved words (Pascal_word_style; random under Scramble).
    void ApplyWordStyle(std::string& word);
    void EmitWord(std::string word);

    // --- Reading ----------------------------------------------------------
    // Reads the next code token and writes it unchanged; comments on the way
    // are placed by HandleComment. A pending stop request is a fatal error.
    void NextToken();
    // Reads the next code token like NextToken; when it begins a number
    // literal, the scanner's further tokens of that literal ("1.5e-3" is
    // read as "1", ".", "5", "e", "-", "3") are read too, and the literal is
    // written as one token: it never wraps inside and holds no blank.
    void NextNumber();
    // Reads the next token, comments included, and writes it unchanged.
    void NextTokenRaw();
    // Reads the next code token as a reserved word: word style, KeywordPos,
    // LastKeyword. A non-empty `word` is the word expected (see ReportError).
    void ExpectKeyword(std::string_view word);
    // Reads the next code token as an identifier: its spelling comes from the
    // identifier dictionary (first spelling met wins with RenameIds).
    void EmitIdentifier();

    // When the next token is a comment, reads it and places it as
    // HandleComment does; false (nothing read) before a code token.
    bool PlaceNextComment();

    // --- Errors -----------------------------------------------------------
    // The engine's error routine. "!" + text is an error, "*" + text a fatal
    // error (MyException "Parsing interrupted."); any other text is the token
    // the grammar expects, an error only when CurrentTokenLower differs. The
    // 21st error raises MyException "Too many errors".
    void ReportError(std::string_view message);
    // `message` names the token expected and that token came: ReportError
    // counts nothing then.
    bool ExpectedTokenCame(std::string_view message) const {
        return message == CurrentTokenLower &&
               (message.empty() || (message[0] != '!' && message[0] != '*'));
    }

    // --- Comments ---------------------------------------------------------
    // Places the current token, a comment: line breaks around it, conditional
    // directives in column 1, excluded code after a directive copied raw.
    void HandleComment();
    // The directive just written (the current token) leaves out the code
    // after it: that code is copied as it stands, with the white space after
    // the directive in place of the writer's blank. Nothing otherwise.
    void CopyCodeLeftOut();
    // In a resource directive ("{$r" or "(*$r") the first "*" of its argument
    // becomes the base name of the file being read.
    void FixResourceDirective(std::string& token) const;
    // Removes every "//", "{", "}", "(*" and "*)".
    static std::string StripCommentDelimiters(std::string text);

    // --- Rewriting the end of the output ------------------------------------
    // Takes the output back to `position`; the line count and the column
    // follow. False, with nothing changed, when protected text lies after it.
    bool GoBackTo(std::size_t position);
    // Replaces the output after `position` by `text` (which holds no line
    // break of its own making: its line breaks are counted). False, with
    // nothing changed, when protected text lies after the position.
    bool ReplaceSince(std::size_t position, const std::string& text);
    // The same for code text that a rule takes back after writing it (a
    // separator the layout drops, an old probe call, a begin/end pair that
    // is removed): its bytes leave the checksum and those of `text` enter it,
    // so that a routine's checksum holds only what the output holds and a
    // reformatted routine keeps it.
    bool TakeBackCode(std::size_t position, const std::string& text = {});

    // Where the code after a conditional directive goes on. A directive read
    // before a code token ends its line (and column 1 begins the next), and
    // the line it leaves starts at the indentation; when code stood before
    // it on its line, the code after it (and after the directives and
    // excluded code that follow it) continues that code: it starts where a
    // wrap there would begin its continuation line, never left of the line
    // continued. Holds while the output stands where the comment left it.
    struct TResume {
        const TMyStream* Output = nullptr;  // none pending
        std::size_t At = 0;                 // the output's size then
        int Line = 0;                       // OutputLine then
        int Column = 0;
    };

    // Everything a second pass over the same tokens needs to start from the
    // same place (the output is cut back to OutputSize on restore).
    struct TSavedState {
        std::size_t OutputSize = 0;
        int OutputLine = 0, LastCodeLine = -1, Column = 0, IndentColumn = 0, WrapColumn = 0;
        bool WrapAllowed = true;
        bool LongAfterPrevious = false;
        bool BindsToNext = false;
        std::ptrdiff_t LastTokenPos = -1, KeywordPos = -1;
        TResume Resume;
        bool Capturing = false;
        std::string CaptureText;
        bool ChecksumOn = true;
        int Checksum = 0, CommentCount = 0, ConditionalCount = 0, ErrorCount = 0;
        std::size_t CommentLineCount = 0;
        std::string CurrentToken, CurrentTokenLower, LastIdentifier, LastKeyword, ContextName;
    };
    TSavedState SaveState() const;
    // False, with nothing changed, when protected text was written since.
    bool RestoreState(const TSavedState& saved);

    // --- Small helpers for the grammar -------------------------------------
    // The scanner's PeekToken (call PeekNext first) is one of the words of
    // `list`, written " word word " with a blank at each end.
    bool PeekTokenIn(const std::string& list) const;
    static bool IsAllDigits(const std::string& text);
    void SetContextName(const std::string& name) { ContextName = name; }
    // Moves the progress bar and lets pending window messages through.
    void Progress();

  private:
    // EmitText for a code token read from the scanner, which never holds a
    // line break (a string ends at the end of its line) and is no comment.
    void EmitCodeToken(const std::string& token);
    void EmitText(const std::string& token, bool lineBreaks, bool comment);
    // The scanner's view of the writer; forwards to it. A member rather than a
    // base class, because the writer's fields OutputLine and ErrorCount carry
    // the names of the interface's methods.
    class TScannerLink : public IScannerClient {
      public:
        explicit TScannerLink(TOutputWriter& writer) : Writer(writer) {}
        TMyStream* CurrentOutput() override { return Writer.Output; }
        void SetCurrentOutput(TMyStream* output) override;
        int OutputLine() const override { return Writer.OutputLine; }
        void SetOutputLine(int line) override { Writer.OutputLine = line; }
        int ErrorCount() const override { return Writer.ErrorCount; }
        void NewLine() override { Writer.StartLine(); }
        void ReportError(const std::string& message) override { Writer.ReportError(message); }
        void AddWarningLine(const std::string& text, int line) override;
        bool OverwritePAS() const override;
        std::string OutputFolder() const override;
        void IncludeOutputFinished(std::unique_ptr<TMyStream> output, const std::string& target,
                                   const std::string& includeFile,
                                   const TFileVersion& read) override;
        void WriteExcludedCode(std::string_view raw) override;

      private:
        TOutputWriter& Writer;
    };

    bool FormattingOff() const;
    // NewLine in the current output, for the line breaks that a token being
    // written makes before itself (a wrap, a line comment before it): the
    // token was read already, so an include that it ends is finished only
    // after it, and it stays in that include's output.
    void BreakLineHere();
    // Reads tokens, placing comments, until a code token is current; false at
    // the end of input. `checkStop`: a stop request is a fatal error first.
    bool ReadCodeToken(bool checkStop);
    // Reads one token into CurrentToken (raw white space first while formatting
    // is off) and protects whatever the scanner copied into the output.
    void ReadScannerToken();
    void SetLowerToken();
    // Under tia_checkscope adds the code token just written, in lower case,
    // with its 1-based output line to the routine's pattern tokens. Called once
    // per token read, so every token of the source is there once, literals
    // and punctuation included; the error routine adds nothing.
    void RecordPatternToken();
    // Writes `text` into the output, line breaks as CR LF.
    void Put(std::string_view text);
    // The same, for a caller that knows whether `text` holds a line break.
    void Put(std::string_view text, bool lineBreaks);
    void PutBlanks(int count);
    // A run of `blanks` blanks from LineStart, with CR LF before it when asked;
    // LineStart grows to any length needed.
    std::string_view LineStartRun(bool withLineBreak, int blanks);
    // A place in the output taken just after the blank that ended a line,
    // before NewLine took that blank back for a line break (a wrap, a comment
    // that starts a line), lies between the CR and the LF now. It still means
    // the end of that line with its blank: returns the place before the line
    // break, and `blank` tells that the blank is to be written again.
    std::size_t PlaceBeforeLineBreak(std::size_t position, bool& blank) const;
    // Takes back `count` characters when none of them is protected.
    bool TakeBack(std::size_t count);
    // Text in `Output` since `position` was copied raw: protect it, count its
    // columns.
    void AdoptRawText(std::size_t position);
    // Writes `text` raw and counts its line breaks.
    void CopyRaw(const std::string& text);
    // Takes back the blanks at the end of the output that are not protected:
    // the blank after the last token and indentation, which must not end a
    // line.
    void TakeBackTrailingBlanks();
    // A bare line break (the layout of Scramble).
    void PutLineBreak();
    // The last line comment written ends the current line so far.
    bool LineCommentOpen() const;
    void BreakForWrap();
    // Indents the line just begun at IndentColumn as a continuation line.
    void ContinuationIndent();
    // Where a continuation line begun at IndentColumn starts: at WrapColumn
    // (a third of the way there when that would leave less than half of the
    // line free; one step in with IndentWrapped when WrapColumn lies left),
    // never left of `continued`, the indentation of the line it continues.
    int ContinuationColumn(int continued) const;
    // The "." just written joins a name to the one before it (not a
    // qualifier after a bracket).
    bool DotOfAName() const;
    // The blanks that begin the line before the current one (0 when it holds
    // nothing else).
    int IndentOfLineBefore() const;
    void CopyExcludedCode();
    // The current line holds only blanks (at any column) after a line break.
    bool OnlyBlanksOnLine() const;
    // The characters on the current line.
    std::size_t BlanksOnLine() const;
    // Takes back the blank line being begun and the blank lines before it, so
    // that the writer continues at the end of the last line with text; returns
    // the line breaks taken back (0 when that text is protected).
    int PullBackToPreviousLine();
    // A conditional directive that follows code on its source line (such as
    // "{$IFDEF UseInline}inline;{$ENDIF}" after a routine heading) belongs to
    // that code: when the writer has begun new lines since, it goes back to
    // the end of the code's line, as a trailing comment does, instead of
    // column 1 on the next line, where it would read as the next
    // declaration's. Returns the line breaks taken back (0: nothing moved).
    int KeepDirectiveOnItsLine();
    void EndCommentLine(bool lineComment);
    // The column where the code after the comment being placed goes on (see
    // TResume), or -1; asked before the comment changes the line.
    int ColumnToResume(bool directive) const;
    // The blanks that begin the current line.
    int IndentOfCurrentLine() const;
    // Moves the line left by a comment to the column to resume at, when
    // nothing was written since; a code token follows.
    void ResumeAfterComment();
    void AddErrorLine(const std::string& text, bool showList);
    void RandomCase(std::string& word);

    TPasPPrint& Engine;
    TScannerLink Link{*this};
    // Where the last line comment written ends, and in which output.
    const TMyStream* LineCommentOutput = nullptr;
    std::size_t LineCommentEnd = 0;
    TResume Resume;
    bool PlacingComment = false;  // PlaceNextComment is placing the comment
    // CR LF followed by blanks: new lines and blank runs are written from it.
    std::string LineStart = "\r\n";
    // Seeded when a parse scrambles (a random device is slow to open).
    std::mt19937 Random;
};
