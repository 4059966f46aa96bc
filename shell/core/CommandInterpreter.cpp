/*
 * Turns a command text into one main-window command. ProcessCommand resets the remembered file and
 * option, then reads the arguments, opening files and applying tokens as it goes. CarryOut looks
 * the option up in kOptions and picks the normal or the server command. It then passes that
 * command to IShellCommands::Run unless the command is declined, lacks a needed file, or is the
 * bug list without a current project.
 */
#include "shell/core/CommandInterpreter.h"

#include "engine/Trace.h"
#include "engine/Utilities.h"
#include "platform/handover/CommandLineText.h"
#include "shell/core/FormatterOptionsToken.h"

namespace {

struct TOptionEntry {
    const char* Option;
    bool NeedsFile;  // does nothing unless the command carried a file name
    TShellCommand Normal;
    TShellCommand Server;
};

using C = TShellCommand;

// The table is matched by exact lower-cased text, so "-b" and "-bp" never clash; only "-f" and
// "-s" name different commands for normal and server mode.
constexpr TOptionEntry kOptions[] = {
    {"-f", false, C::FormatActiveFile, C::FormatFileInPlace},
    {"-bug", false, C::BugList, C::BugList},
    {"-b", false, C::BatchFormat, C::BatchFormat},
    {"-bp", false, C::BatchProject, C::BatchProject},
    {"-i", true, C::Instrument, C::Instrument},
    {"-h", false, C::ShowParameters, C::ShowParameters},
    {"-s", false, C::NassiCharts, C::NassiChartsForFile},
    {"-sj", true, C::NassiHtmlReport, C::NassiHtmlReport},
    {"-o", false, C::Options, C::Options},
    {"-m", true, C::StringScan, C::StringScan},
    {"-w", false, C::Assistant, C::Assistant},
    {"-t", false, C::CallGraphTutorial, C::CallGraphTutorial},
    {"-cf", false, C::PasteAsFile, C::PasteAsFile},
    {"-cp", false, C::PasteAsProcedure, C::PasteAsProcedure},
    {"-cb", false, C::PasteAsBlock, C::PasteAsBlock},
    {"-k", true, C::CheckAnomalies, C::CheckAnomalies},
    {"-kh", true, C::ScopeCheckHtml, C::ScopeCheckHtml},
    {"-cg", true, C::CallGraph, C::CallGraph},
    {"-d", true, C::AnalyzeDatabase, C::AnalyzeDatabase},
};

const TOptionEntry* findOption(const std::string& lowered) {
    for (const TOptionEntry& entry : kOptions)
        if (lowered == entry.Option) return &entry;
    return nullptr;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool CommandNeedsWindow(TShellCommand command) {
    switch (command) {
        case C::Options:
        case C::Assistant:
        case C::CallGraphTutorial:
        case C::BugList:
        case C::BatchFormat:
        case C::BatchProject:
        case C::PasteAsFile:
        case C::PasteAsProcedure:
        case C::PasteAsBlock:
        case C::StringScan:
        case C::CallGraph:
            return true;
        default:
            return false;
    }
}

std::string TCommandInterpreter::NextArgument(std::string& rest) {
    std::string argument = SplitCommandArgument(rest);
    // The check runs on the lower-cased copy, so "Demo.EXE" also matches; its last four characters
    // become ".dpr", giving "Demo.dpr".
    if (endsWith(LowerCase(argument), ".exe")) argument.replace(argument.size() - 4, 4, ".dpr");
    return argument;
}

std::string TCommandInterpreter::ProcessCommand(const std::string& commandText) {
    File.clear();
    Option.clear();
    CgiMode = false;
    std::string rest = Trim(commandText);
    // Position 0 is the program path, so up to MaxArguments + 1 arguments are read; an empty
    // argument (end of text or an unclosed quote) stops the loop.
    for (int position = 0; position <= MaxArguments; ++position) {
        const std::string argument = NextArgument(rest);
        if (argument.empty()) break;
        if (position == 0) continue;
        const std::string lowered = LowerCase(argument);
        if (findOption(lowered)) {
            Option = lowered;
        } else if (lowered.front() == '&') {
            ApplyFormatterOptions(lowered, Commands.FormatterOptions(), Commands.Anomalies());
        } else if (lowered.front() != '-') {
            File = argument;
            // In server mode the file is only remembered, for commands such as FormatFileInPlace
            // that take it as their argument.
            if (!ServerMode) Commands.LoadSourceFile(File);
        }
    }
    return CarryOut();
}

std::string TCommandInterpreter::CarryOut() const {
    const TOptionEntry* entry = findOption(Option);
    if (!entry) return {};
    const TShellCommand command = ServerMode ? entry->Server : entry->Normal;
    // Declines is asked first, so its answer comes back even when a needed file is missing.
    if (std::optional<std::string> declined = Commands.Declines(command)) return *declined;
    if (entry->NeedsFile && File.empty()) return {};
    // The bug list is carried out only while a project is current; otherwise the result is empty.
    if (command == TShellCommand::BugList && !Commands.ProjectIsCurrent()) return {};
    NoteLastAction("Command " + Option);
    return Commands.Run(command, File);
}
