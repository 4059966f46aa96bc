#pragma once
// Interprets a command text: the command line of the program's own start, of a
// forwarded second start and of every "WM_ARGUMENTS" request.
//
// The text is split into arguments (NextArgument); the first one, the program
// path, is skipped, and at most ten more are read. An argument that equals an
// option of the table (compared with its lower-cased form) is remembered, a
// later option replacing an earlier one; one that begins with "&" is applied
// at once as a formatter-options token; any other one that begins with "-" is
// ignored; anything else is a file name, remembered as typed (the last one
// wins) and, in normal mode, opened at once. Then the remembered option is
// carried out through IShellCommands, the main window's commands.
//
// CgiMode is cleared at the start of every command and set by a formatter-
// options token; it stays as the command left it until the next one begins.
// Exceptions of a command (and of a bad token) reach the caller; the part of
// the command after the failure is not carried out.

#include <optional>
#include <string>

#include "engine/EngineOptions.h"
#include "shell/core/ShellSettings.h"

// The main-window commands that the options of a command line start.
enum class TShellCommand {
    FormatActiveFile,    // "-f", normal mode
    FormatFileInPlace,   // "-f", server mode: the file argument
    BugList,             // "-bug"
    BatchFormat,         // "-b"
    BatchProject,        // "-bp"
    Instrument,          // "-i"
    ShowParameters,      // "-h"
    NassiCharts,         // "-s", normal mode
    NassiChartsForFile,  // "-s", server mode: the file argument
    NassiHtmlReport,     // "-sj"
    Options,             // "-o"
    StringScan,          // "-m"
    Assistant,           // "-w"
    CallGraphTutorial,   // "-t"
    PasteAsFile,         // "-cf"
    PasteAsProcedure,    // "-cp"
    PasteAsBlock,        // "-cb"
    CheckAnomalies,      // "-k"
    ScopeCheckHtml,      // "-kh"
    CallGraph,           // "-cg"
    AnalyzeDatabase,     // "-d"
};

// `command` opens a window or a dialog for the user to work in (the options
// dialog, the assistant, a tour, the bug list, the batch tests' questions, a
// pasted text in the source viewer, the string scan's questions, the call
// graph): without a display nobody could see it, let alone close it.
bool CommandNeedsWindow(TShellCommand command);

// What the interpreter asks of the main window.
class IShellCommands {
  public:
    virtual ~IShellCommands() = default;
    // Opens a file argument (normal mode only), at the moment it is read.
    virtual void LoadSourceFile(const std::string& fileName) = 0;
    // The engine options and the anomaly checks that a formatter-options token sets.
    virtual TEngineOptions& FormatterOptions() = 0;
    virtual TAnomalies& Anomalies() = 0;
    // A project is current (the bug list is offered only then).
    virtual bool ProjectIsCurrent() const = 0;
    // The answer with which this instance declines `command` altogether (it
    // cannot carry it out at all, whatever the command names), or nothing.
    // Asked before anything else of the command.
    virtual std::optional<std::string> Declines(TShellCommand command) {
        (void)command;
        return std::nullopt;
    }
    // Carries out `command`; `fileName` is the command's last file name (may be
    // empty). Returns the result text, empty when the command has none.
    virtual std::string Run(TShellCommand command, const std::string& fileName) = 0;
};

class TCommandInterpreter {
  public:
    explicit TCommandInterpreter(IShellCommands& commands) : Commands(commands) {}

    // Interprets `commandText` (program path first) and returns its result text.
    std::string ProcessCommand(const std::string& commandText);

    // The next argument of `rest`, which loses it and the blanks after it
    // (SplitCommandArgument: a quoted argument may hold blanks, a doubled quote
    // stands for one; without its closing quote the argument is empty and
    // `rest` stays as it was). A name ending in ".exe" comes back
    // with ".dpr" in its place (the project of that program).
    static std::string NextArgument(std::string& rest);

    // The last file name and the last option of the last command.
    const std::string& LastFile() const { return File; }
    const std::string& LastOption() const { return Option; }

    static constexpr int MaxArguments = 10;  // after the program path

  private:
    std::string CarryOut() const;

    IShellCommands& Commands;
    std::string File;
    std::string Option;
};
