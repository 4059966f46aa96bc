#pragma once
// Shared helpers of the engine tests: fresh temporary folders, text files,
// hosts that record what the engine tells them, and runners that format a
// source through a real TPasPPrint on real files, with the echo grammar (for
// the writer and the driver) or with the Object Pascal grammar.

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/PasPPrint.h"
#include "engine/analyses/TernaryTree.h"

// A new empty folder below the system's temporary folder, removed with
// everything in it at the end of its scope.
class TTempFolder {
  public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The folder with a trailing "/".
    const std::string& Path() const { return Root; }
    // `relative` below the folder.
    std::string operator/(const std::string& relative) const { return Root + relative; }

  private:
    std::string Root;
};

// Writes `content` byte for byte, creating missing folders.
void WriteTextFile(const std::string& path, const std::string& content);
std::string ReadTextFile(const std::string& path);
bool FileExists(const std::string& path);

class TRecordingWarningList : public IWarningList {
  public:
    void addLine(const std::string& text, int line) override { Lines.emplace_back(text, line); }
    void showList() override { ++Shown; }
    void setEnabled(bool enabled) override { EnabledStates.push_back(enabled); }

    // The texts of all lines, one per line, for failure messages.
    std::string AllText() const;

    std::vector<std::pair<std::string, int>> Lines;
    int Shown = 0;
    std::vector<bool> EnabledStates;
};

class TRecordingProjectHost : public IProjectHost {
  public:
    void MoveProjectTo(const std::string& newProjectFile) override {
        Calls.push_back("MoveProjectTo " + newProjectFile);
    }
    void UpdateDprEntry(const std::string& oldUnitFile, const std::string& newUnitFile) override {
        Calls.push_back("UpdateDprEntry " + oldUnitFile + " -> " + newUnitFile);
    }
    std::string CurrentProjectFile() const override { return ProjectFile; }

    std::vector<std::string> Calls;
    std::string ProjectFile;
};

// Records the engine's message boxes while it lives; the previous sink is
// attached again at the end of its scope.
class TScopedMessageSink : public IMessageSink {
  public:
    TScopedMessageSink() : Previous(EngineMessageSink) { EngineMessageSink = this; }
    ~TScopedMessageSink() override { EngineMessageSink = Previous; }
    TScopedMessageSink(const TScopedMessageSink&) = delete;
    TScopedMessageSink& operator=(const TScopedMessageSink&) = delete;

    void showMessage(const std::string&, const std::string& text) override {
        Messages.push_back(text);
    }
    std::vector<std::string> Messages;

  private:
    IMessageSink* Previous;
};

class TRecordingIncludeReload : public IIncludeReload {
  public:
    void Reload(const std::string& fullPath) override { Reloaded.push_back(fullPath); }
    std::vector<std::string> Reloaded;
};

// Gives the test a dictionary of its own and restores the previous one.
class TScopedDictionary {
  public:
    TScopedDictionary() : Previous(IdentifierDictionary) { IdentifierDictionary = &Dictionary; }
    ~TScopedDictionary() { IdentifierDictionary = Previous; }
    TScopedDictionary(const TScopedDictionary&) = delete;
    TScopedDictionary& operator=(const TScopedDictionary&) = delete;

    TTernaryTree Dictionary;

  private:
    ISpellingDictionary* Previous;
};

// While it lives, generated comment blocks carry a fixed date (11/15/23, noon
// in UTC, the time zone it sets) and the user names "ada" and "Ada Lovelace";
// the previous clock, names and time zone come back at the end of its scope.
class TFixedCommentClock {
  public:
    TFixedCommentClock();
    ~TFixedCommentClock();
    TFixedCommentClock(const TFixedCommentClock&) = delete;
    TFixedCommentClock& operator=(const TFixedCommentClock&) = delete;

  private:
    std::time_t (*SavedClock)();
    std::string SavedShort, SavedLong, SavedZone;
    bool HadZone = false;
};

// Generated comment blocks on: the file header (without the copyright text)
// and a block in front of every routine, in the default order of items.
void UseCommentBlocks(TPasPPrint& engine);
// Begin/end pairs added around single statements, or removed where they hold one.
void UsePairsAdded(TPasPPrint& engine);
void UsePairsRemoved(TPasPPrint& engine);

// `text` with LF line breaks, without the blanks that end lines and without
// the end-of-file mark after "end.".
std::string TrimmedLines(const std::string& text);

// The main window's form values (indentation 2, lower-case reserved words, no
// alignment of declarations), without generated comment blocks (the layout
// cases show code; the comment-block tests switch them on), with the warning
// lines recorded in `warnings`.
void UseMainEngineLayout(TPasPPrint& engine, TRecordingWarningList& warnings);
// How the corpus tests run real files: a fresh folder for the results and
// temporary files, an empty dictionary, and an engine with the main window's
// layout whose warning lines are recorded.
struct TCorpusEngine {
    TCorpusEngine();

    TTempFolder Folder;
    TScopedDictionary Dictionary;
    TPasPPrint Engine;
    TRecordingWarningList Warnings;
};
// A unit of the corpus's packages of at most `maxBytes` bytes (the corpus
// tests pick small ones so that they stay quick).
bool IsSmallPackageUnit(const std::string& file, std::uintmax_t maxBytes);

// UseMainEngineLayout with the echo grammar.
void UseEchoGrammar(TPasPPrint& engine, TRecordingWarningList& warnings);

// The tokens of `file` in lower case, as a scanner without engine reads them;
// comments only when `keepComment` accepts them.
std::vector<std::string> TokensOf(const std::string& file,
                                  const std::function<bool(const std::string&)>& keepComment);
bool AnyComment(const std::string& comment);

// One echo-grammar run over `input`, saved as "src/unit1.pas" in `folder`;
// ResultsDir is set to "results/" below `folder`.
struct TFormatRun {
    bool Result = false;
    std::string SourceFile;
    std::string OutFile;
    std::string Output;  // the output file's content ("" when it was not written)
    TRecordingWarningList Warnings;
};
using TEngineSetup = std::function<void(TPasPPrint&)>;
TFormatRun FormatWithEcho(const TTempFolder& folder, const std::string& input,
                          const TEngineSetup& setup = {});
// The same with the Object Pascal grammar, the engine set up by
// UseMainEngineLayout before `setup`.
TFormatRun FormatWithGrammar(const TTempFolder& folder, const std::string& input,
                             const TEngineSetup& setup = {});

// A case of the writer's layout: input, expected output, and the options.
// Expected texts are written with "\n"; the output keeps the input's line
// breaks (CR LF for an input without any).
// `Files` are include files beside the source (name, content); for the second
// run each is replaced by its formatted output, which must come back unchanged.
struct TLayoutCase {
    const char* Name;
    std::string Input;
    std::string Expected;
    TEngineSetup Setup = {};
    std::vector<std::pair<std::string, std::string>> Files = {};
};

// Formats each case's input and expects its output; formatting that output
// again must change nothing, and input and output must hold the same tokens
// (letter case aside), comments included.
void ExpectFormats(std::span<const TLayoutCase> cases);

// The same for the Object Pascal grammar. Input and output must hold the
// same tokens apart from what the options change: letter case, the ";" that
// empty statements drop, begin/end pairs under be_remove or be_add, the
// comments of CommentBeginEnd, generated comment blocks, and the end-of-file
// mark after "end.". Runs under a TFixedCommentClock.
void ExpectGrammarFormats(std::span<const TLayoutCase> cases);

// The tokens of a formatted file as they compare with its source's under
// `options` (see ExpectGrammarFormats).
std::vector<std::string> ComparableTokens(const std::string& file, const TEngineOptions& options);
