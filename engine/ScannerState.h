#pragma once
// The state of a TPascalScanner behind its public face: the include stack, the
// outputs of the includes being read, and the look-ahead machinery. Shared by
// PascalScanner.cpp (reading, includes) and ScannerLookAhead.cpp (the Peek*
// family); nothing outside the scanner includes it.

#include <memory>
#include <string>
#include <vector>

#include "PascalScanner.h"
#include "ScannerSource.h"

struct TPascalScanner::Impl {
    // Where reading stands in one file of the include stack.
    struct TLevel {
        std::shared_ptr<const TSourceText> Source;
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
    // The main file of the last Open; its convention stays known after Close.
    std::shared_ptr<const TSourceText> MainSource;
    std::vector<TLevel> Levels;  // [0] is the main file
    // One entry per include level entered outside look-ahead; look-ahead never
    // touches it, so that the levels it pushes and pops need no outputs.
    std::vector<TIncludeOutput> Outputs;
    bool Peeking = false;
    bool IncludeEnded = false;  // the last token ended exactly at the end of an include
    // A raw copy of excluded code runs: where it started in the current level,
    // and the line counter it adds to.
    bool Copying = false;
    std::size_t CopyFrom = 0;
    int* CopyLines = nullptr;

    // The result of the last uncached PeekNext/PeekNextCode and where it was asked.
    struct {
        bool Valid = false;
        std::size_t Depth = 0;
        const TSourceText* Source = nullptr;
        std::size_t Position = 0;
        std::string Token;
    } Cache;

    // Everything that reading changes, for look-ahead.
    struct TSnapshot {
        std::vector<TLevel> Levels;
        bool EndOfInput, LineBreakFollows, IsComment, FormattingOff, IncludeEnded;
        TCommentKind CommentKind;
        std::string Leading;
        TCompilerSymbols::Snapshot Symbols;
    };

    TLevel& Current() { return Levels.back(); }
    bool Reporting() const { return Client && !Peeking; }

    TSnapshot Save() const {
        return {Levels,        S.EndOfInput,    S.LineBreakFollows,
                S.IsComment,   S.FormattingOff, IncludeEnded,
                S.CommentKind, S.Leading,       S.Symbols.SaveState()};
    }

    void Restore(const TSnapshot& saved) {
        Levels = saved.Levels;
        S.EndOfInput = saved.EndOfInput;
        S.LineBreakFollows = saved.LineBreakFollows;
        S.IsComment = saved.IsComment;
        S.FormattingOff = saved.FormattingOff;
        IncludeEnded = saved.IncludeEnded;
        S.CommentKind = saved.CommentKind;
        S.Leading = saved.Leading;
        S.Symbols.RestoreState(saved.Symbols);
    }

    // Runs `body` as a look-ahead: reads freely, then everything is put back
    // (also when `body` throws).
    template <class Body>
    auto LookAhead(Body body) {
        struct TRestorer {
            Impl& Scanner;
            TSnapshot Saved;
            bool WasPeeking;
            ~TRestorer() {
                Scanner.Restore(Saved);
                Scanner.Peeking = WasPeeking;
            }
        } restorer{*this, Save(), Peeking};
        Peeking = true;
        return body();
    }

    void ReadToken(std::string& s);
    void ReadCodeToken(std::string& s, std::string* comments);
    bool HandleComment(const std::string& comment);
    void HandleMarker(const std::string& comment);
    void WriteLeadingRaw();
    void IncludeDirective(const std::string& directive, const std::string& name);
    void IncludeNotFollowed(const std::string& line, int savedOutputLine);
    void EnterInclude(std::shared_ptr<const TSourceText> source, int savedOutputLine);
    void EndOfInclude();
    void FinishInclude(bool newLine);
    void CopyRawSinceStart();
};
