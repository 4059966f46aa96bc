#pragma once
// Turns one Object Pascal source file (and the include files it pulls in) into
// tokens. Comments come back as tokens; every comment is handed to the
// conditional-compilation state (TCompilerSymbols); ".wk" marker comments
// switch formatting off and on.
//
// Contract:
// - The caller sets FileName and calls Open() before the first ReadToken(), and
//   reads until EndOfInput. Close() frees the input; the memory of a large
//   main file's text goes back to the system as it is read (see SetPosition).
// - A scanner with a client (the engine) follows include directives and
//   redirects the client's output into a separate TMyStream for each include;
//   a scanner without a client never follows includes (the directive comes back
//   as an ordinary comment token) and writes nothing.
// - Look-ahead (Peek*, SkipTokens, Count*, ParenBalancedAhead, PeekWhichOf) has
//   no side effects at all, across include boundaries too: the scanner, the
//   conditional state, line counts and the client are left exactly as found.
// - White space, comments and tokens together account for every byte of a file
//   (the UTF-8 byte-order mark is recorded in HasBom and never part of a token).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LineBreaks.h"
#include "engine/MyStream.h"
#include "engine/SafeFile.h"
#include "engine/scanner/CompilerSymbols.h"
#include "engine/scanner/FolderCache.h"

// The engine side of a scanner: its output stream, output line counter, error
// routine and the queue of finished include outputs.
class IScannerClient {
  public:
    virtual ~IScannerClient() = default;
    virtual TMyStream* CurrentOutput() = 0;
    virtual void SetCurrentOutput(TMyStream* output) = 0;
    virtual int OutputLine() const = 0;
    virtual void SetOutputLine(int line) = 0;
    virtual int ErrorCount() const = 0;
    // Starts a new output line; a line that holds only blanks so far is
    // used as it is.
    virtual void NewLine() = 0;
    // The engine's error routine ("!" error, "*" fatal; may throw MyException).
    virtual void ReportError(const std::string& message) = 0;
    // Adds a warning line without counting an error.
    virtual void AddWarningLine(const std::string& text, int line) = 0;
    // Sources are overwritten in place (setting "OverwritePAS").
    virtual bool OverwritePAS() const = 0;
    // Where the parse's output goes when it is not written in place; the
    // outputs of include files go beside it, where the output's own include
    // directives find them.
    virtual std::string OutputFolder() const = 0;
    // An include file has been read to its end. `output` holds its formatted
    // text (FileName: the ".i" name), `target` is the file it is to replace when
    // the parse succeeds, `includeFile` the include as found, `read` the
    // version of it that was read.
    virtual void IncludeOutputFinished(std::unique_ptr<TMyStream> output, const std::string& target,
                                       const std::string& includeFile,
                                       const TFileVersion& read) = 0;
    // Writes text that no compiler reads, as the source has it (`raw`:
    // excluded code, the text after the final "end.") to the current output;
    // the writer lays it out, a client without layout copies it.
    virtual void WriteExcludedCode(std::string_view raw) {
        if (TMyStream* output = CurrentOutput()) output->Write(raw);
    }
};

// Comment kinds of TPascalScanner::CommentKind.
enum TCommentKind : unsigned char {
    ck_none = 0,
    ck_line = 1,   // "//"
    ck_brace = 2,  // "{" ... "}"
    ck_paren = 3   // "(*" ... "*)"
};

class TPascalScanner {
  public:
    // The look-ahead's lower-case copies of a token (PeekToken, SkipTokens,
    // PeekEnabledToken, PeekedComments) hold at most its first bytes: a literal or a comment
    // may be as large as its unit, and every copy of it would count. No word,
    // directive or marker comes near this length.
    static constexpr std::size_t kLongestPeekedText = 4096;

    static constexpr int MaxIncludeLevel = 10;
    // Include files entered in one parse, at most. The depth limit alone lets
    // a file that names itself k times expand k^10 times; with this bound the
    // work stays within a constant multiple of the files read. Real units open
    // far fewer; a directive past the bound is reported and not followed.
    static constexpr int MaxIncludeOpenings = 1000;

    explicit TPascalScanner(IScannerClient* client = nullptr);
    ~TPascalScanner();
    TPascalScanner(const TPascalScanner&) = delete;
    TPascalScanner& operator=(const TPascalScanner&) = delete;

    // The file of the current level. Setting it is ignored while Active; a name
    // whose file does not exist shows "File <name> does not exist." through the
    // engine's message sink (the name is stored all the same).
    const std::string& FileName() const;
    void SetFileName(const std::string& name);

    bool Active() const { return IsActive; }
    // Loads the current file as level 0 and resets all state (conditional
    // symbols included). Does nothing when already active. Throws
    // std::runtime_error when the file cannot be read.
    void Open();
    // Frees the input and puts the switch table back as Open found it: the
    // switch directives of a file hold while it is read.
    void Close();

    // Reads the next token (comment, string, number, word or operator) into `s`.
    void ReadToken(std::string& s);
    // Takes the white space read before the current token and empties it.
    void TakeLeadingText(std::string& s);
    // The white space read before the current token; valid until the next
    // read or Close.
    std::string_view LeadingText() const { return Leading; }

    // Everything that reading has changed (the include stack with positions
    // and line counts, the token flags, the white space before the current
    // token, the conditional state), so that a rule can read the same text
    // twice. Restoring is only valid in the same parse, at the same include
    // level, with no include entered or left since the save.
    struct TReadingState;
    std::shared_ptr<const TReadingState> SaveReadingState() const;
    void RestoreReadingState(const TReadingState& state);

    int CurrentLine() const;  // line of the current level's file, from 1
    bool InInclude() const;
    int Level() const;
    int PercentDone() const;  // 0..100 of the main file
    std::size_t Position() const;
    // Never back before the place of reading: the memory of a large main
    // file's text that was read is given back as reading goes on (only a
    // saved reading state goes back, and what it reads again is kept).
    void SetPosition(std::size_t position);
    // The text of the current file after the current token, to its end.
    std::string_view TextAfterToken() const;

    TEnableState Disabled_Code() const { return Symbols.State; }
    // es_disable becomes es_disabled, es_enable becomes es_enabled.
    void AdvanceEnableState();
    // Copies the raw text of excluded code to the client's output up to and
    // including the directive that enables code again, adding the line breaks
    // copied to `lineCounter`. False when the input ends while still excluded.
    bool CopyDisabledCode(int& lineCounter);
    // Finishes the output of an include that ended after a pending token.
    void FlushPendingInclude();
    // Copies the unread rest of the input to the client's outputs (through
    // WriteExcludedCode): the rest of the current include into its output, then the rest
    // of each file around it, up to the main file's end. Returns the text
    // copied. Nothing after the final "end." is compiled, so an include that
    // holds that "end." must not cut off the text that follows its directive.
    std::string CopyRest();

    // Look-ahead; none of these changes the scanner's state.
    // The next code token, lower case, into PeekToken. The grammar asks again
    // and again before reading on, so an answer at a place not left since
    // costs one comparison here.
    void PeekNext() {
        if (PeekedAt != Moves) PeekNextCode(PeekToken);
    }
    void PeekNextCode(std::string& s);
    void PeekEnabledToken(std::string& s);
    void SkipTokens(int n, std::string& s);
    // The next token when it is an ordinary comment, else empty. Valid until
    // the next read or peek.
    std::string_view PeekComment();
    void CountSemicolons(int& n, std::string& s);
    bool PeekSpecialComment(std::string& s, std::size_t maxLength);
    bool PeekIsConditional();
    // The next code token stands apart from the place read last: a
    // conditional directive comes first (code that another configuration
    // compiles may lie there), or it lies in another file (an include file
    // ends or begins on the way; the include may stand elsewhere as well).
    bool NextCodeStandsApart();
    int CountBlankLines();
    bool ParenBalancedAhead();
    int PeekWhichOf(std::string_view a, std::string_view b, std::string_view c);

    // State of the last token read.
    bool EndOfInput = false;
    bool LineBreakFollows = false;  // the white space after the token holds a line break
    bool IsComment = false;
    TCommentKind CommentKind = ck_none;
    bool FormattingOff = false;
    // The last token read is the one the look-ahead found last, so PeekToken
    // holds it in lower case.
    bool TokenWasPeeked = false;
    // The comments passed by the last uncached PeekNext/PeekNextCode, lower case,
    // each cut to kLongestPeekedText and followed by CR LF.
    std::string PeekedComments;
    // The result of PeekNext, lower case, cut to kLongestPeekedText. It is
    // also the look-ahead's memory of that result, which a later peek at the
    // same place hands out again: callers read it and never change it.
    std::string PeekToken;

    // Convention and byte-order mark of the main file (valid after Open).
    TLineBreakStyle MainLineBreakStyle() const;
    bool MainHasBom() const;
    std::size_t MainSize() const;      // bytes of the main file's text
    TFileVersion MainVersion() const;  // the version of the main file that was read

    TCompilerSymbols Symbols;
    // The folders listed by file lookups since the last Open: include files
    // here, used units and form files by the engine. Kept after Close, so
    // that the end of a parse looks in the same listings.
    TFolderCache Folders;

  private:
    struct Impl;
    std::unique_ptr<Impl> D;
    // Counts every change of the reading place (never goes back, also when a
    // look-ahead puts the place back); PeekedAt is its value when PeekToken
    // was last found.
    std::uint64_t Moves = 1;
    std::uint64_t PeekedAt = 0;
    bool IsActive = false;
    // A view of the input (the files stay loaded until Close), so that the
    // white space before each token is never copied unless it is taken.
    std::string_view Leading;
};

// Unit-level data of the scanner.
// ResultsDir: the "results" folder below the program's data folder, with a
// trailing "/". LibPath: the library search path (";"-separated folders).
extern std::string ResultsDir;
extern std::string LibPath;

// Sets ResultsDir below `dataFolder` and creates the folder when missing.
void InitScannerGlobals(const std::string& dataFolder);

// The file lies in ResultsDir or a folder below it (compared in lower case).
bool IsInResultsDir(const std::string& fileName);

// Comment classification, as the writer and the grammar use it.
bool IsConditionalDirective(std::string_view s);
bool IsSpecialComment(std::string_view s);
bool IsOrdinaryComment(std::string_view s);

// Finds a unit or include file: `name` itself, else in each folder of
// `searchPath` (";"-separated), else in `currentFolder`; names are matched
// case-insensitively and "\" is read as "/". Empty when not found. Folders
// are listed through `cache` when one is given.
std::string FindSourceFile(const std::string& name, const std::string& searchPath,
                           const std::string& currentFolder, TFolderCache* cache = nullptr);
// Finds `name` below each of `folders` in turn (an absolute name as it
// stands), matched as FindSourceFile matches. Empty when not found.
std::string FindFileInFolders(const std::string& name, const std::vector<std::string>& folders,
                              TFolderCache& cache);
// The folders of a ";"-separated search path, "\" read as "/".
std::vector<std::string> SearchPathFolders(const std::string& searchPath);
