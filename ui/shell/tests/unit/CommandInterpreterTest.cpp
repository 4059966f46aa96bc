/*
 * The tests drive TCommandInterpreter through a recording implementation of the shell commands,
 * one command line per call to interpret, and check which files were loaded, which single command
 * ran on which file, and what text came back. The global ServerMode and CgiMode flags outlive any
 * single interpreter, so a mode scope sets ServerMode for one test and resets both flags when the
 * test ends. A table pairs each option with its command in normal and in server mode and marks
 * whether it needs a file. The remaining tests cover case, order, argument limits, quoting and the
 * formatter option token.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Utilities.h"
#include "shell/core/CommandInterpreter.h"
#include "shell/core/FormatterOptionsToken.h"

namespace {

// Records what the interpreter asks of the main window; "-s" in server mode
// answers a window id, as the chart window would.
class TRecordingCommands : public IShellCommands {
  public:
    void LoadSourceFile(const std::string& fileName) override { Loaded.push_back(fileName); }
    TEngineOptions& FormatterOptions() override { return Options; }
    TAnomalies& Anomalies() override { return Checks; }
    bool ProjectIsCurrent() const override { return ProjectCurrent; }
    std::string Run(TShellCommand command, const std::string& fileName) override {
        Ran.emplace_back(command, fileName);
        // Only NassiChartsForFile answers non-empty text, "1234"; every other command answers "".
        // This is how ResultTextOfTheCommandIsReturned can tell whether the interpreter passes a
        // command's result through.
        return command == TShellCommand::NassiChartsForFile ? "1234" : "";
    }

    std::vector<std::string> Loaded;
    std::vector<std::pair<TShellCommand, std::string>> Ran;
    TEngineOptions Options;
    TAnomalies Checks;
    bool ProjectCurrent = false;
};

// Sets the process's mode for one test.
class TModeScope {
  public:
    // Keeps the previous ServerMode so that the destructor can restore it. CgiMode is not saved
    // but forced off, because a formatter token in server mode sets it during a test.
    explicit TModeScope(bool server) : saved_(ServerMode) { ServerMode = server; }
    ~TModeScope() {
        ServerMode = saved_;
        CgiMode = false;
    }

  private:
    bool saved_;
};

struct TRun {
    std::vector<std::string> Loaded;
    std::optional<std::pair<TShellCommand, std::string>> Ran;  // at most one command runs
    std::string Result;
};

// Builds a fresh recorder and interpreter for each call, so loads and options never carry over
// from one call to the next. Only the first command run is kept; the check below flags a line that
// ran more than one.
TRun interpret(const std::string& commandText, bool server, bool projectCurrent = false) {
    TModeScope mode(server);
    TRecordingCommands commands;
    commands.ProjectCurrent = projectCurrent;
    TCommandInterpreter interpreter(commands);
    TRun run;
    run.Result = interpreter.ProcessCommand(commandText);
    run.Loaded = commands.Loaded;
    EXPECT_LE(commands.Ran.size(), 1u) << commandText;
    if (!commands.Ran.empty()) run.Ran = commands.Ran.front();
    return run;
}

struct TOptionCase {
    const char* Option;
    bool NeedsFile;
    TShellCommand Normal;
    TShellCommand Server;
};

using C = TShellCommand;
// Only -f and -s differ by mode. In server mode, -f formats the file in place instead of the
// active file, and -s becomes NassiChartsForFile instead of NassiCharts.
const TOptionCase kOptionTable[] = {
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

// Every run here has a current project, so -bug is not dropped. A NeedsFile option given no file
// must run nothing; any other option runs with an empty file name.
TEST(CommandInterpreter, EveryOptionRunsItsCommandInEachModeAndWaitsForItsFile) {
    for (const TOptionCase& option : kOptionTable) {
        SCOPED_TRACE(option.Option);
        for (const bool server : {false, true}) {
            const TShellCommand expected = server ? option.Server : option.Normal;
            const TRun withFile =
                interpret(std::string("wickam.exe a.pas ") + option.Option, server, true);
            EXPECT_EQ(withFile.Ran, std::make_pair(expected, std::string("a.pas")));
            const TRun withoutFile =
                interpret(std::string("wickam.exe ") + option.Option, server, true);
            if (option.NeedsFile)
                EXPECT_FALSE(withoutFile.Ran) << "needs a file argument";
            else
                EXPECT_EQ(withoutFile.Ran, std::make_pair(expected, std::string()));
        }
    }
}

TEST(CommandInterpreter, OptionsAreComparedWithoutCaseAndTheLastOneWins) {
    EXPECT_EQ(interpret("wickam -SJ x.pas", false).Ran,
              std::make_pair(C::NassiHtmlReport, std::string("x.pas")));
    // Only -s runs: the last option wins, and x.pas, which comes after the options, is still its
    // file.
    EXPECT_EQ(interpret("wickam -srv -f -s x.pas", true).Ran,
              std::make_pair(C::NassiChartsForFile, std::string("x.pas")));
}

TEST(CommandInterpreter, UnknownDashArgumentsAreIgnoredAndTheProgramPathIsSkipped) {
    // The first word is skipped as the program path even though its last part reads "-f". None of
    // the other dashed words runs a command, and b.pas is still loaded.
    const TRun run = interpret("/opt/wickam/-f -srv -update -zz b.pas -x", false);
    EXPECT_FALSE(run.Ran);
    EXPECT_EQ(run.Loaded, std::vector<std::string>{"b.pas"});
}

TEST(CommandInterpreter, NormalModeOpensEveryFileAndTheCommandActsOnTheLast) {
    const TRun normal = interpret("wickam one.pas two.pas -i", false);
    EXPECT_EQ(normal.Loaded, (std::vector<std::string>{"one.pas", "two.pas"}));
    EXPECT_EQ(normal.Ran, std::make_pair(C::Instrument, std::string("two.pas")));
    // In server mode, files are passed to the command but never loaded into the viewer.
    EXPECT_TRUE(interpret("wickam -srv one.pas -f", true).Loaded.empty())
        << "the server opens nothing";
}

TEST(CommandInterpreter, AtMostTenArgumentsAfterTheProgramPathAreRead) {
    // The first word is the program path, so nine numbers plus -h make ten arguments and -h runs
    // on "9". Adding "10" pushes -h to eleventh place: the ten numbers load and nothing runs.
    const std::string nine = "wickam 1 2 3 4 5 6 7 8 9";
    EXPECT_EQ(interpret(nine + " -h", false).Ran,
              std::make_pair(C::ShowParameters, std::string("9")));
    const TRun eleven = interpret(nine + " 10 -h", false);
    EXPECT_FALSE(eleven.Ran) << "the eleventh argument is ignored";
    EXPECT_EQ(eleven.Loaded.size(), 10u);
}

TEST(CommandInterpreter, BugListOnlyWhileAProjectIsCurrent) {
    // Without a current project, -bug is dropped silently and no other command takes its place.
    EXPECT_FALSE(interpret("wickam -bug", false, false).Ran);
    EXPECT_EQ(interpret("wickam -bug", false, true).Ran, std::make_pair(C::BugList, std::string()));
}

TEST(CommandInterpreter, ResultTextOfTheCommandIsReturned) {
    // The quoted path with a blank counts as one argument, and the server's -s result "1234" comes
    // back unchanged.
    EXPECT_EQ(interpret("wickam -srv -s \"C:/my units/a.pas\"", true).Result, "1234");
    EXPECT_EQ(interpret("wickam -srv -f a.pas", true).Result, "");
}

struct TArgumentCase {
    const char* Name;
    const char* Rest;
    const char* Argument;
    const char* RestAfter;
};

// Each case gives the text before NextArgument, the argument it returns, and the text left
// afterwards. For example, "\"a b\"x -f" gives "a b"; the single character after the closing quote
// is dropped and "-f" remains. A missing closing quote returns nothing and leaves the text
// untouched, and a trailing ".EXE" is replaced by ".dpr" regardless of case.
const TArgumentCase kArguments[] = {
    {"plain", "a.pas -f", "a.pas", "-f"},
    {"blanks after are dropped", "a.pas    -f", "a.pas", "-f"},
    {"quoted keeps its blank", "\"my unit.pas\" -f", "my unit.pas", "-f"},
    {"one character after the quote goes", "\"a b\"x -f", "a b", "-f"},
    {"missing closing quote", "\"a b -f", "", "\"a b -f"},
    {"program becomes its project", "C:/prj/Demo.EXE", "C:/prj/Demo.dpr", ""},
    {"only a trailing .exe counts", "demo.exe.pas", "demo.exe.pas", ""},
    {"no blank and no quote is one argument", "a", "a", ""},
};

TEST(CommandInterpreter, NextArgumentSplitsQuotesAndReadsProgramsAsProjects) {
    for (const TArgumentCase& c : kArguments) {
        std::string rest = c.Rest;
        EXPECT_EQ(TCommandInterpreter::NextArgument(rest), c.Argument) << c.Name;
        EXPECT_EQ(rest, c.RestAfter) << c.Name;
    }
}

TEST(CommandInterpreter, AnUnquotedBlankMakesTwoArguments) {
    const TRun run = interpret("wickam my unit.pas", false);
    EXPECT_EQ(run.Loaded, (std::vector<std::string>{"my", "unit.pas"}));
}

TEST(CommandInterpreter, UnclosedQuoteEndsTheCommand) {
    // The unclosed quote ends the line: a.pas is still loaded, but -h is never reached.
    const TRun run = interpret("wickam a.pas \"b c.pas -h", false);
    EXPECT_EQ(run.Loaded, std::vector<std::string>{"a.pas"});
    EXPECT_FALSE(run.Ran);
}

TEST(CommandInterpreter, FormatterTokenSetsTheNamedOptionsAndSwitchesTheOthersOff) {
    TModeScope mode(true);
    TRecordingCommands commands;
    TCommandInterpreter interpreter(commands);
    commands.Options.FunctionCommentOrder[0] = fco_Nothing;
    interpreter.ProcessCommand("wickam -srv &KeyCase=Upper,indent=2,style=pascal,commhead");
    const TEngineOptions& options = commands.Options;
    EXPECT_TRUE(CgiMode);
    EXPECT_EQ(options.Pascal_word_style, rw_upper);
    EXPECT_EQ(options.IndentSize, 2);
    EXPECT_EQ(options.Format_Style, fs_pascal);
    EXPECT_TRUE(options.Header);
    for (const bool flag :
         {options.FHeader, options.CommentBeginEnd, options.EmptyStatements, options.RenameIds,
          options.Label_Unindent, options.Label_in_separate_line, options.ArrangeDecls,
          options.IndentWith, options.IndentElsIf, options.RightAlignCases,
          options.IFDef_in_Column1, options.OneConditionPerLine})
        EXPECT_FALSE(flag);
    EXPECT_EQ(options.FunctionCommentOrder, TEngineOptions().FunctionCommentOrder);
    EXPECT_EQ(options.CopyrightText, FormattingServiceCopyright());
    EXPECT_EQ(commands.Checks, TAnomalies("0111011"));

    // The same recorder is reused, so its options object still holds what the token set, while the
    // new command clears CgiMode.
    interpreter.ProcessCommand("wickam -srv -f a.pas");
    EXPECT_FALSE(CgiMode) << "cleared by the next command";
    EXPECT_EQ(options.IndentSize, 2) << "the options persist";
}

TEST(CommandInterpreter, FormatterTokenKeepsWhatItDoesNotNameAndTakesTheFirstChoice) {
    TEngineOptions options;
    options.Pascal_word_style = rw_lower;
    options.BeginEnd_Style = be_remove;
    TAnomalies anomalies;
    // Only the first beginend counts (add, not remove), style=hanging gives fs_max, and the
    // unnamed word style keeps rw_lower. Here, unlike the interpreter path, flags the token does
    // not name are left as they were.
    ApplyFormatterOptions("&beginend=add beginend=remove style=hanging arrange indentif", options,
                          anomalies);
    EXPECT_EQ(options.Pascal_word_style, rw_lower);
    EXPECT_EQ(options.BeginEnd_Style, be_add);
    EXPECT_EQ(options.Format_Style, fs_max);
    EXPECT_TRUE(options.ArrangeDecls);
    EXPECT_TRUE(options.IndentElsIf);
    EXPECT_FALSE(options.IndentWith);
    // No TModeScope guards this test, so CgiMode is cleared by hand for the tests that follow.
    CgiMode = false;
}

TEST(CommandInterpreter, AnIndentThatIsNoDigitStopsTheCommand) {
    TModeScope mode(true);
    TRecordingCommands commands;
    TCommandInterpreter interpreter(commands);
    // A non-digit indent throws TFormatterTokenError before the command runs. CgiMode has already
    // been set by then, and a.pas -f never reaches Run.
    EXPECT_THROW(interpreter.ProcessCommand("wickam -srv &indent=x a.pas -f"),
                 TFormatterTokenError);
    EXPECT_TRUE(commands.Ran.empty());
    EXPECT_TRUE(CgiMode) << "set before the failure";
}

}  // namespace
