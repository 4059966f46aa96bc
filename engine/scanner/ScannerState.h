#pragma once
// The state of a TPascalScanner behind its public face: the include stack, the
// outputs of the includes being read, and the look-ahead machinery. Shared by
// PascalScanner.cpp (reading, includes) and ScannerLookAhead.cpp (the Peek*
// family); nothing outside the scanner includes it.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerLexer.h"
#include "engine/scanner/ScannerSource.h"

// A look-ahead's lower-case copy of `token`, cut to kLongestPeekedText.
inline void AssignPeeked(std::string& copy, std::string_view token) {
    copy.assign(token.substr(0, TPascalScanner::kLongestPeekedText));
    LowerCaseInPlace(copy);
}

// Adds a comment that a look-ahead passed to `comments`: its beginning in lower
// case (markers and directives are told by it), then CR LF.
inline void AddPeekedComment(std::string& comments, std::string_view comment) {
    const std::size_t from = comments.size();
    comments.append(comment.substr(0, TPascalScanner::kLongestPeekedText));
    LowerCaseFrom(comments, from);
    comments.append("\r\n");
}

struct TPascalScanner::TReadingState {
    std::vector<std::pair<std::size_t, int>> Levels;  // position and lines per level
    int IncludeOpenings;
    bool EndOfInput, LineBreakFollows, IsComment, FormattingOff, IncludeEnded, TokenWasPeeked;
    TCommentKind CommentKind;
    std::string_view Leading;
    TCompilerSymbols::Snapshot Symbols;
};

struct TPascalScanner::Impl {
    // Where reading stands in one file of the include stack. The file is
    // owned by Sources.
    struct TLevel {
        const TSourceText* Source = nullptr;
        std::size_t Position = 0;
        int Lines = 0;  // line breaks read so far
    };

    // The output of an include entered outside look-ahead by a scanner with a client.
    struct TIncludeOutput {
        TMyStream* Outer = nullptr;  // the client's output when the include began
        int SavedOutputLine = 0;     // the client's output line then
        std::unique_ptr<TMyStream> Stream;
        std::string Target;       // the file the output is to replace
        std::string IncludeFile;  // the include as found
    };

    Impl(TPascalScanner& owner, IScannerClient* client) : S(owner), Client(client) {}

    TPascalScanner& S;
    IScannerClient* Client;
    std::string MainFile;
    // The conventions of the main file of the last Open; they stay known
    // after Close, while its text is freed there (a format's second pass
    // needs the memory more).
    TLineBreakStyle MainLineBreaks = TLineBreakStyle::CrLf;
    bool MainBom = false;
    std::size_t MainSize = 0;    // bytes of its text
    TFileVersion MainVersion;    // the version of it that was read
    std::vector<TLevel> Levels;  // [0] is the main file
    // Every file read since Open, each loaded once: look-ahead and reading
    // enter the same include, and an include may be read more than once.
    std::vector<std::shared_ptr<const TSourceText>> Sources;
    // Include names already looked up since Open (the name, a line break and
    // the including file's folder), with the file found; empty when none.
    std::unordered_map<std::string, std::string> FoundIncludes;
    const TSourceText* Load(const std::string& fileName);
    std::string FindInclude(const std::string& name, const std::string& folder);
    // One entry per include level entered outside look-ahead; look-ahead never
    // touches it, so that the levels it pushes and pops need no outputs.
    std::vector<TIncludeOutput> Outputs;
    // The switch table when Open read the file; Close puts it back.
    TSwitchValues SwitchesAtOpen{};
    bool Peeking = false;
    // Includes entered since Open along the reading path: look-ahead and a
    // rewound reading put it back, so that they follow exactly the includes
    // that reading from their place follows.
    int IncludeOpenings = 0;
    // Warning lines already reported since Open: a directive read again (a
    // rewound reading, a file read many times) reports once.
    std::unordered_set<std::string> Reported;
    bool IncludeEnded = false;  // the last token ended exactly at the end of an include
    // A raw copy of excluded code runs: where it started in the current level,
    // and the line counter it adds to.
    bool Copying = false;
    std::size_t CopyFrom = 0;
    int* CopyLines = nullptr;

    // A large main file is never read again before the place of reading, the
    // white space before the current token, a raw copy's start and the
    // places of the reading states saved for a second reading (Saved), so
    // the memory of its text before them goes back to the system as reading
    // goes on: the first pass's text grows meanwhile. ReleasedTo: where the
    // text given back ends (the bytes before its first whole large page, which
    // stay, count as given back); the next check comes at NextRelease.
    std::size_t ReleasedTo = 0;
    std::size_t NextRelease = 0;
    // Memory after ReleasedTo was given back as well: a large token's, which
    // the white space before it kept from going with the text before.
    bool InnerReleased = false;
    std::vector<std::weak_ptr<const TReadingState>> Saved;
    void ReleaseReadText();

    // Where a look-ahead was asked: its result stays valid while reading has
    // not moved on from there.
    // Compared position first: places asked about mostly differ in it alone.
    // The includes entered so far tell apart two readings of one include
    // file, which may end differently (other symbols, the opening bound).
    struct TPeekPlace {
        std::size_t Position = 0;
        const TSourceText* Source = nullptr;
        std::size_t Depth = 0;
        int IncludeOpenings = 0;
        bool operator==(const TPeekPlace&) const = default;
    };
    TPeekPlace PlaceNow() const {
        return {Levels.back().Position, Levels.back().Source, Levels.size(), IncludeOpenings};
    }

    // A plain token found by PlainTokenAt: where it starts after the white
    // space, the line breaks in that white space, and where it ends.
    struct TPlainToken {
        std::size_t Start = 0;
        int Lines = 0;
        TLexedToken Lexed;
    };

    // Where the last uncached PeekNext/PeekNextCode looked; its token is
    // PeekToken. When that token was plain code, reading from the same place
    // takes it from here instead of scanning the text a second time.
    struct {
        bool Valid = false;
        TPeekPlace Place;
        bool Plain = false;
        TPlainToken Token;
    } Cache;
    // The plain token that the look-ahead found at the current place; null
    // when it looked elsewhere or found no plain token.
    const TPlainToken* PeekedPlainToken() const {
        return Cache.Valid && Cache.Plain && Cache.Place == PlaceNow() ? &Cache.Token : nullptr;
    }

    // The next token, comments included, as the last uncached PeekRaw read it:
    // a view of the source text (loaded until Close), or of Owned where the
    // token had to be read in a look-ahead.
    struct TRawPeek {
        bool Valid = false;
        TPeekPlace Place;
        std::string_view Token;
        std::string Owned;
        bool IsComment = false;
    } RawCache;
    const TRawPeek& PeekRaw();
    // The token that `position` of the current file reaches when it is plain
    // compiled code: no comment before it or in it, not the file's end.
    // Reading such a token changes nothing but the place, so look-ahead needs
    // no snapshot for it. Advances `position` past the token; false (and
    // nothing changed) for any other token. The token is a view of the text.
    bool PlainTokenAt(std::size_t& position, std::string_view& token,
                      TPlainToken* found = nullptr) const;
    // The token that `position` of the current file reaches in compiled code:
    // where it starts, the line breaks before it, and where it ends. False in
    // excluded code and at the file's end.
    bool CompiledTokenAt(std::size_t position, std::size_t& start, int& lines,
                         TLexedToken& lexed) const {
        if (!IsActiveState(S.Symbols.State)) return false;
        const std::string_view text = Levels.back().Source->Text;
        start = SkipWhiteSpace(text, position, lines);
        if (start == text.size()) return false;
        lexed = LexToken(text, start);
        return true;
    }
    // The comment that `position` of the current file reaches when it is
    // inert (no directive, no marker) in compiled code: reading it changes
    // nothing but the place, so a peek at it needs no snapshot. False for any
    // other token.
    bool InertCommentAt(std::size_t position, std::string_view& comment) const;
    // The code token that `position` of the current file reaches past white
    // space and inert comments (added to `comments` by AddPeekedComment when
    // given): a peek across ordinary comments needs no snapshot either. False
    // (and nothing changed) when a directive, a marker, excluded code or the
    // file's end comes first. The token is a view of the text.
    bool CodeTokenAt(std::size_t& position, std::string_view& token, std::string* comments) const;

    // What reading changes, for look-ahead. A small record that needs no
    // allocation: the include stack's places, the flags, and the conditional
    // state copied only when a directive comes (TCompilerSymbols::TGuard). The
    // white space before the current token is parked in SpareLeading meanwhile.
    struct TSnapshot {
        std::size_t Depth = 0;
        std::array<TLevel, MaxIncludeLevel + 1> Levels;
        int IncludeOpenings = 0;
        bool EndOfInput = false, LineBreakFollows = false, IsComment = false, FormattingOff = false,
             IncludeEnded = false, TokenWasPeeked = false;
        TCommentKind CommentKind = ck_none;
        TEnableState SymbolsState = es_enabled;
        TCompilerSymbols::TGuard Symbols;
    };
    std::string_view SpareLeading;

    TLevel& Current() { return Levels.back(); }
    // To be called wherever the reading place (Levels) may change.
    void Moved() { ++S.Moves; }
    bool Reporting() const { return Client && !Peeking; }

    void Save(TSnapshot& saved) {
        saved.Depth = Levels.size();
        std::copy(Levels.begin(), Levels.end(), saved.Levels.begin());
        saved.IncludeOpenings = IncludeOpenings;
        saved.EndOfInput = S.EndOfInput;
        saved.LineBreakFollows = S.LineBreakFollows;
        saved.IsComment = S.IsComment;
        saved.FormattingOff = S.FormattingOff;
        saved.IncludeEnded = IncludeEnded;
        saved.TokenWasPeeked = S.TokenWasPeeked;
        saved.CommentKind = S.CommentKind;
        saved.SymbolsState = S.Symbols.State;
        S.Symbols.BeginGuard(saved.Symbols);
        S.Leading.swap(SpareLeading);
    }

    void Restore(TSnapshot& saved) {
        Moved();
        S.Leading.swap(SpareLeading);
        S.Symbols.EndGuard(saved.Symbols);
        S.Symbols.State = saved.SymbolsState;
        Levels.assign(saved.Levels.begin(), saved.Levels.begin() + saved.Depth);
        IncludeOpenings = saved.IncludeOpenings;
        S.EndOfInput = saved.EndOfInput;
        S.LineBreakFollows = saved.LineBreakFollows;
        S.IsComment = saved.IsComment;
        S.FormattingOff = saved.FormattingOff;
        IncludeEnded = saved.IncludeEnded;
        S.TokenWasPeeked = saved.TokenWasPeeked;
        S.CommentKind = saved.CommentKind;
    }

    // Runs `body` as a look-ahead: reads freely, then everything is put back
    // (also when `body` throws).
    template <class Body>
    auto LookAhead(Body body) {
        struct TRestorer {
            explicit TRestorer(Impl& scanner) : Scanner(scanner), WasPeeking(scanner.Peeking) {
                Scanner.Save(Saved);
            }
            ~TRestorer() {
                Scanner.Restore(Saved);
                Scanner.Peeking = WasPeeking;
            }
            TRestorer(const TRestorer&) = delete;
            TRestorer& operator=(const TRestorer&) = delete;
            Impl& Scanner;
            TSnapshot Saved;
            bool WasPeeking;
        } restorer(*this);
        Peeking = true;
        return body();
    }

    void ReadToken(std::string& s);
    // Reads up to the next code token; the comments passed are added to
    // `comments` by AddPeekedComment when given, and `conditional` is set when one of them is a
    // conditional directive.
    void ReadCodeToken(std::string& s, std::string* comments, bool* conditional = nullptr);
    bool HandleComment(const std::string& comment);
    void HandleMarker(const std::string& comment);
    void WriteLeadingRaw();
    void IncludeDirective(const std::string& directive, const std::string& name);
    void IncludeNotFollowed(const std::string& line, int savedOutputLine);
    void EnterInclude(const TSourceText& source, int savedOutputLine);
    void EndOfInclude();
    void FinishInclude(bool newLine);
    void CopyRawSinceStart();
    // Passes the tokens of excluded code up to the next comment (or the
    // last token of the file) without reading each: only a directive can
    // include code again, and a plain token of excluded code changes nothing
    // but the place and the line count.
    void SkipExcludedTokens();
};
