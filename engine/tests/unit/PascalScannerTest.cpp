/*
 * Checks TPascalScanner, the Pascal tokenizer, against files written into a temporary folder: how
 * it splits text into tokens carrying line, include level, comment kind and formatting state, and
 * how it follows include directives into separate outputs handed to a fake client. Further tests
 * cover the bounds on include depth and on the number of includes read, and check that every
 * look-ahead leaves scanner and client exactly as they were. A fixture saves and clears the global
 * LibPath, ResultsDir and compiler switches before each test and restores them after. ReadAll
 * drives the scanner as the writer does, and Observable folds all visible state into one string
 * for before-and-after comparisons; the path helpers and comment classifiers are tested on their
 * own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineHost.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerSource.h"
#include "engine/tests/support/EngineTestKit.h"
#include "engine/tests/support/FakeScannerClient.h"

namespace fs = std::filesystem;

namespace {

// The scanner fixture files live in the scanner subfolder of the fixtures folder the build names.
const std::string kFixtures = std::string(WK_ENGINE_FIXTURES) + "/scanner";

// What the scanner said about one token.
struct ScannedToken {
    std::string Text;
    // Line within the token's own file on which the token ends; Level is 0 for the main file and
    // one more for each include entered.
    int Line;
    int Level;
    TCommentKind Kind;
    bool FormattingOff;
};

// Reads tokens to the end of input the way the writer does: with a client,
// each token goes to the client's current output followed by a blank.
// `between` runs after every token.
std::vector<ScannedToken> ReadAll(TPascalScanner& scanner, TFakeScannerClient* client = nullptr,
                                  const std::function<void(const std::string&)>& between = {}) {
    std::vector<ScannedToken> tokens;
    std::string token;
    // ReadToken runs before EndOfInput is tested, so the read that hits the end of input adds no
    // token.
    for (scanner.ReadToken(token); !scanner.EndOfInput; scanner.ReadToken(token)) {
        tokens.push_back({token, scanner.CurrentLine(), scanner.Level(), scanner.CommentKind,
                          scanner.FormattingOff});
        if (client) client->Output->Write(token + " ");
        if (between) between(token);
        // Guards against a scanner that never reaches the end: more than 10000 tokens ends the
        // test with an exception instead of a hang.
        if (tokens.size() > 10000) throw std::logic_error("the scanner does not advance");
    }
    return tokens;
}

std::string Joined(const std::vector<ScannedToken>& tokens) {
    std::string text;
    for (const auto& token : tokens)
        text += (text.empty() ? "" : "|") + token.Text;
    return text;
}

// Pulls one field out of every token through a pointer to member, e.g. Column(tokens,
// &ScannedToken::Line) for the list of lines.
template <class Field>
std::vector<Field> Column(const std::vector<ScannedToken>& tokens, Field ScannedToken::*field) {
    std::vector<Field> column;
    for (const auto& token : tokens)
        column.push_back(token.*field);
    return column;
}

// Everything a caller can observe of a scanner and its client.
std::string Observable(const TPascalScanner& scanner, const TFakeScannerClient& client) {
    std::ostringstream out;
    // If a look-ahead moved, opened, closed, defined or wrote anything, at least one of these
    // values would differ.
    out << "level " << scanner.Level() << " line " << scanner.CurrentLine() << " position "
        << scanner.Position() << " file " << scanner.FileName() << " leading ["
        << scanner.LeadingText() << "] end " << scanner.EndOfInput << " comment "
        << scanner.IsComment << int(scanner.CommentKind) << " off " << scanner.FormattingOff
        << " break " << scanner.LineBreakFollows << " state " << scanner.Disabled_Code()
        << " depth " << scanner.Symbols.Depth() << " local " << scanner.Symbols.IsDefined("LOCAL")
        << " switches " << GetOnOptionLetters() << " percent " << scanner.PercentDone()
        << " output " << client.Output << " line " << client.Line << " size "
        << client.Output->Size() << " warnings " << client.Warnings.size() << " finished "
        << client.Finished.size() << " newlines " << client.NewLines << " errors " << client.Errors;
    return out.str();
}

// Collects the text of every message the engine shows, dropping the first argument, so tests can
// see what SetFileName reports.
class RecordingSink : public IMessageSink {
  public:
    void showMessage(const std::string&, const std::string& text) override {
        Messages.push_back(text);
    }
    std::vector<std::string> Messages;
};

class PascalScannerTest : public ::testing::Test {
  protected:
    // The scanner reads these globals; clearing them keeps one test's search path, results folder
    // or switches out of the next.
    void SetUp() override {
        SavedLibPath = LibPath;
        SavedResultsDir = ResultsDir;
        LibPath.clear();
        ResultsDir.clear();
        SetCompilerOptionFlags("");
    }
    void TearDown() override {
        LibPath = SavedLibPath;
        ResultsDir = SavedResultsDir;
        SetCompilerOptionFlags("");
        // Tests that install a sink point this global at a local object; clearing it keeps the
        // pointer from outliving that object.
        EngineMessageSink = nullptr;
    }

    // A scanner without a client over `text`, read to its end. Also checks
    // that white space and tokens give back every byte after the byte-order mark.
    std::vector<ScannedToken> Scan(const std::string& text) {
        TPascalScanner scanner;
        // Each call writes a new file, scan1.pas, scan2.pas and so on, so one test can scan many
        // texts.
        Open(scanner, Write("scan" + std::to_string(++Files) + ".pas", text));
        std::string rebuilt;
        const std::vector<ScannedToken> tokens = ReadAll(
            scanner, nullptr,
            [&](const std::string& token) { rebuilt.append(scanner.LeadingText()).append(token); });
        // After the last token, only trailing white space is left to add.
        rebuilt += scanner.LeadingText();
        EXPECT_EQ(rebuilt, text.substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0))
            << "bytes lost or added";
        return tokens;
    }

    // Reads `main` with `client` to its end.
    std::vector<ScannedToken> ScanWithClient(const std::string& main, TFakeScannerClient& client) {
        TPascalScanner scanner(&client);
        Open(scanner, main);
        return ReadAll(scanner, &client);
    }

    // SetFileName must come before Open.
    static void Open(TPascalScanner& scanner, const std::string& file) {
        scanner.SetFileName(file);
        scanner.Open();
    }

    // Writes `text` byte for byte to `relativeName` in the test's folder.
    std::string Write(const std::string& relativeName, const std::string& text) const {
        WriteTextFile(PathOf(relativeName), text);
        return PathOf(relativeName);
    }
    std::string PathOf(const std::string& relativeName) const { return Folder / relativeName; }

    TTempFolder Folder;
    // Counter for the file names Scan writes.
    int Files = 0;
    std::string SavedLibPath;
    std::string SavedResultsDir;
};

struct TokenCase {
    const char* name;
    std::string text;
    const char* tokens;  // separated by "|"
};

// Numbers stop at a dot or a letter, so "1.5" gives three tokens and "1e5" two; a hex number stops
// at the first non-hex letter, "$1g" giving "$1" and "g"; an unterminated string ends before the
// line break, which is not part of it; a line comment's trailing blanks and break become the next
// token's leading text.
const TokenCase kTokens[] = {
    {"assignment", "a:=b", "a|:=|b"},
    {"comparisons", "x<>y<=z>=w<v>u=t", "x|<>|y|<=|z|>=|w|<|v|>|u|=|t"},
    {"number with a dot", "1.5", "1|.|5"},
    {"range", "a..b", "a|..|b"},
    {"exponent letter starts a word", "1e5", "1|e5"},
    {"hex numbers", "$FF+$1g", "$FF|+|$1|g"},
    {"words take digits and $", "abc1$x.y", "abc1$x|.|y"},
    {"other operators", "@p^.f[i]+-*/,#", "@|p|^|.|f|[|i|]|+|-|*|/|,|#"},
    {"string with doubled quote", "s:='it''s';", "s|:=|'it''s'|;"},
    {"string parts, codes and control letters", "'a'#13#10'b'#$0D^M+", "'a'#13#10'b'#$0D^M|+"},
    {"character codes end at non-digits", "#10else", "#10|else"},
    {"unterminated string ends at the line end", "'abc\r\nx", "'abc|x"},
    {"brace comment", "a{ b }c", "a|{ b }|c"},
    {"paren comment", "(*)*)x", "(*)*)|x"},
    {"parenthesis and star", "(a*b)", "(|a|*|b|)"},
    {"line comment leaves its trailing blanks", "a // b \t\nc", "a|// b|c"},
    {"line comment at the end of the file", "a // b", "a|// b"},
    {"unterminated brace comment", "a {b\n", "a|{b\n"},
    {"non-ASCII bytes are word characters", "Größe:=1", "Größe|:=|1"},
    {"end of file character", "end.\x1a", "end|.|\x1a"},
    {"byte-order mark is no token", "\xEF\xBB\xBFunit a;", "unit|a|;"},
    {"markers keep the white space", "a{.wk off}  b\n{.WK ON} c", "a|{.wk off}|b|{.WK ON}|c"},
    {"include directive without a client", "{$I a.inc} x", "{$I a.inc}|x"},
};

TEST_F(PascalScannerTest, Tokens) {
    for (const auto& c : kTokens)
        EXPECT_EQ(Joined(Scan(c.text)), c.tokens) << c.name;
}

TEST_F(PascalScannerTest, CommentKinds) {
    // The directive {$R+} counts as a brace comment; the word x has no comment kind.
    const auto tokens = Scan("// a\n{b}(*c*)x{$R+}");
    EXPECT_EQ(Column(tokens, &ScannedToken::Kind),
              (std::vector<TCommentKind>{ck_line, ck_brace, ck_paren, ck_none, ck_brace}));
}

TEST_F(PascalScannerTest, LinesCountTheSameInEveryConvention) {
    const std::string lf = "a\n{ b\n c }\nd // e\n\n'f'\ng";
    const std::vector<int> expected = {1, 3, 4, 4, 6, 7};
    for (const char* lineBreak : {"\n", "\r", "\r\n"}) {
        std::string text;
        // Rewrites each "\n" as the chosen break; "\r\n" must count as one line, not two.
        for (char c : lf)
            text += c == '\n' ? std::string(lineBreak) : std::string(1, c);
        EXPECT_EQ(Column(Scan(text), &ScannedToken::Line), expected)
            << "line break " << int(lineBreak[0]) << " length " << strlen(lineBreak);
    }
}

TEST_F(PascalScannerTest, RecordsTheMainFilesConventionAndByteOrderMark) {
    TPascalScanner scanner;
    Open(scanner, Write("bom.pas", "\xEF\xBB\xBFunit a;\nend."));
    EXPECT_TRUE(scanner.MainHasBom());
    // The style is taken from the main file's "\n" breaks.
    EXPECT_EQ(scanner.MainLineBreakStyle(), TLineBreakStyle::Lf);
    std::string token;
    scanner.ReadToken(token);
    EXPECT_EQ(token, "unit");
    // The byte-order mark is no leading text, so rebuilding the source never repeats it.
    EXPECT_EQ(scanner.LeadingText(), "");
    scanner.Close();
    EXPECT_TRUE(scanner.MainHasBom()) << "still known after Close, for saving the output";
}

TEST_F(PascalScannerTest, PercentDoneStaysWithinZeroToHundred) {
    TPascalScanner empty;
    Open(empty, Write("empty.pas", ""));
    // An empty file reads as fully done at once.
    EXPECT_EQ(empty.PercentDone(), 100);

    TPascalScanner scanner;
    Open(scanner, Write("p.pas", "a b c d"));
    std::vector<int> percents = {scanner.PercentDone()};
    ReadAll(scanner, nullptr,
            [&](const std::string&) { percents.push_back(scanner.PercentDone()); });
    percents.push_back(scanner.PercentDone());
    // The values match bytes read times 100 divided by the 7-byte size, truncated: after "a" 1
    // byte gives 14, after "b" 3 give 42, after "c" 5 give 71, after "d" 7 give 100, and the read
    // past the end stays 100.
    EXPECT_EQ(percents, (std::vector<int>{0, 14, 42, 71, 100, 100}));
}

TEST_F(PascalScannerTest, MissingMainFileIsShownAndOpenThrows) {
    RecordingSink sink;
    EngineMessageSink = &sink;
    TPascalScanner scanner;
    const std::string missing = PathOf("none.pas");
    scanner.SetFileName(missing);
    // SetFileName already reports the missing file through EngineMessageSink and keeps the name
    // anyway; only Open throws.
    EXPECT_EQ(sink.Messages, std::vector<std::string>{"File " + missing + " does not exist."});
    EXPECT_EQ(scanner.FileName(), missing);
    EXPECT_THROW(scanner.Open(), std::runtime_error);
    EXPECT_FALSE(scanner.Active());
}

TEST_F(PascalScannerTest, FormattingMarkers) {
    TFakeScannerClient client;
    const auto tokens = ScanWithClient(
        Write("m.pas", "a (*.wk-*)\n  b   c\n  //.wk on\nd {.wk off} e {.wk+} f"), client);
    EXPECT_EQ(Joined(tokens), "a|(*.wk-*)|b|c|//.wk on|d|{.wk off}|e|{.wk+}|f");
    // The off marker and everything up to the on marker read as formatting off; the on marker and
    // what follows read as on.
    EXPECT_EQ(Column(tokens, &ScannedToken::FormattingOff),
              (std::vector<bool>{false, true, true, true, false, false, true, true, false, false}));
    // The white space before an "on" marker goes to the output as it stands.
    EXPECT_EQ(client.MainOutput.Text(), "a (*.wk-*) b c \n  //.wk on d {.wk off} e  {.wk+} f ");
    EXPECT_EQ(client.Line, 1);
}

TEST_F(PascalScannerTest, FollowsNestedIncludesIntoTheirOwnOutputs) {
    Write("inc/a.inc", "a1;\n{$i 'b.inc'}\na2;\n");
    Write("inc/B.inc", "b1;");
    TFakeScannerClient client;
    const auto tokens =
        ScanWithClient(Write("main.pas", "program p;\n{$I Inc\\A.INC}\nx;\n"), client);
    EXPECT_EQ(Joined(tokens), "program|p|;|a1|;|b1|;|a2|;|x|;");
    EXPECT_EQ(Column(tokens, &ScannedToken::Level),
              (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 1, 1, 0, 0}));
    EXPECT_EQ(Column(tokens, &ScannedToken::Line),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3}));
    EXPECT_EQ(client.MainOutput.Text(), "program p ; \r\n{$I Inc\\A.INC}\r\nx ; ");
    // The inner include finishes first, so Finished lists b before a.
    ASSERT_EQ(client.Finished.size(), 2u);
    const auto& inner = client.Finished[0];
    const auto& outer = client.Finished[1];
    EXPECT_EQ(inner.IncludeFile, PathOf("inc/B.inc"));
    // With the client's default Overwrite the target is the include itself, and the output is
    // named after the target plus ".i".
    EXPECT_EQ(inner.Target, PathOf("inc/B.inc"));
    EXPECT_EQ(inner.Output->FileName, PathOf("inc/B.inc") + ".i");
    EXPECT_EQ(inner.Output->Text(), "b1 ;");
    EXPECT_EQ(outer.IncludeFile, PathOf("inc/a.inc"));
    // Each output ends as its include does: after the last token comes the
    // include's own white space, nothing of the writer's.
    EXPECT_EQ(outer.Output->Text(), "a1 ; \r\n{$i 'b.inc'}\r\na2 ;\r\n");
    EXPECT_EQ(outer.Output->LineBreakStyle, TLineBreakStyle::Lf);
    // Once both includes finish, the client writes to the main output again.
    EXPECT_EQ(client.Output, &client.MainOutput);
    EXPECT_TRUE(client.Warnings.empty());
}

TEST_F(PascalScannerTest, IncludeOutputGoesToTheResultsFolderUnlessOverwriting) {
    // InitScannerGlobals sets ResultsDir to the results subfolder of the given folder, with a
    // trailing slash, and creates it.
    InitScannerGlobals(PathOf("data"));
    EXPECT_EQ(ResultsDir, PathOf("data/results") + "/");
    EXPECT_TRUE(fs::is_directory(ResultsDir));
    Write("src/a.inc",
          "\xEF\xBB\xBF"
          "a;\r\n");
    TFakeScannerClient client;
    // With Overwrite off, the include's output goes to ResultsDir under the include's own name.
    client.Overwrite = false;
    ScanWithClient(Write("src/main.pas", "{$INCLUDE a.inc}"), client);
    ASSERT_EQ(client.Finished.size(), 1u);
    EXPECT_EQ(client.Finished[0].Target, ResultsDir + "a.inc");
    EXPECT_EQ(client.Finished[0].Output->FileName, ResultsDir + "a.inc.i");
    // The output takes the include's byte-order mark and its "\r\n" style.
    EXPECT_TRUE(client.Finished[0].Output->HasBom);
    EXPECT_EQ(client.Finished[0].Output->LineBreakStyle, TLineBreakStyle::CrLf);

    // An include that already lies in the results folder is rewritten in place.
    Write("data/results/r.inc", "r;");
    TFakeScannerClient inResults;
    inResults.Overwrite = false;
    ScanWithClient(Write("data/results/main.pas", "{$I r.inc}"), inResults);
    ASSERT_EQ(inResults.Finished.size(), 1u);
    EXPECT_EQ(inResults.Finished[0].Target, ResultsDir + "r.inc");
}

TEST_F(PascalScannerTest, MissingIncludeIsAWarningLineAndReadingGoesOn) {
    TFakeScannerClient client;
    const std::string main = Write("main.pas", "a;\n(*$I nothere.inc*)\nb;");
    const auto tokens = ScanWithClient(main, client);
    EXPECT_EQ(Joined(tokens), "a|;|b|;");
    // The warning names the including file and the directive's line, then the missing name; it
    // counts as no error, and the tokens after the directive still come.
    EXPECT_EQ(client.Warnings,
              std::vector<std::string>{main + ", 2: Includefile not found: nothere.inc"});
    EXPECT_EQ(client.WarningLines, std::vector<int>{2});
    EXPECT_EQ(client.Errors, 0);
    EXPECT_EQ(client.MainOutput.Text(), "a ; \r\n(*$I nothere.inc*)\r\nb ; ");
    EXPECT_EQ(client.Line, 2);
}

TEST_F(PascalScannerTest, DirectivesThatAreNoIncludes) {
    Write("a.inc", "included;");
    TFakeScannerClient client;
    TPascalScanner scanner(&client);
    Open(scanner,
         Write("main.pas", "{$I+} {$IFDEF NOPE}\n{$I a.inc}\n{$ENDIF} {$I %DATE%} //$I a.inc\nx"));
    const auto tokens = ReadAll(scanner, &client);
    EXPECT_EQ(Joined(tokens), "{$I+}|{$IFDEF NOPE}|{$I a.inc}|{$ENDIF}|{$I %DATE%}|//$I a.inc|x");
    EXPECT_TRUE(OptionValueByName("IOCHECKS")) << "$I+ is the I/O checking switch";
    scanner.Close();
    // Closing the scanner undoes the switches the file set.
    EXPECT_FALSE(OptionValueByName("IOCHECKS")) << "a file's switches hold while it is read";
    EXPECT_TRUE(client.Finished.empty());
    EXPECT_TRUE(client.Warnings.empty());
}

TEST_F(PascalScannerTest, IncludesDeeperThanTenLevelsAreNotFollowed) {
    // self.inc includes itself with no guard, so only the depth limit stops the recursion.
    Write("self.inc", "s\n{$I self.inc}\n");
    TFakeScannerClient client;
    const auto tokens = ScanWithClient(Write("main.pas", "{$I self.inc}\nm"), client);
    EXPECT_EQ(Column(tokens, &ScannedToken::Level),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // The depth limit is reported once, without file or line, and is no error.
    EXPECT_EQ(client.Warnings, std::vector<std::string>{"Too deeply nested includes"});
    EXPECT_EQ(client.Errors, 0);
    EXPECT_EQ(client.Finished.size(), 10u);
    // The first output to finish is the deepest reading, which kept its directive unexpanded.
    EXPECT_EQ(client.Finished[0].Output->Text(), "s \r\n{$I self.inc}\r\n");
    EXPECT_EQ(client.Output, &client.MainOutput);
}

// A file that names itself several times without a guard would expand k^10
// times before the depth limit stops it: the number of includes entered in
// one parse is bounded, each refusal is reported once, the text around the
// directives stays, and a peek foresees every token that reading then gives.
TEST_F(PascalScannerTest, SelfIncludesStayBounded) {
    // With k directives per reading the unbounded expansion would reach k^10 readings; k runs from
    // 3 to 5.
    for (int k = 3; k <= 5; ++k) {
        SCOPED_TRACE("included " + std::to_string(k) + " times");
        std::string text = "a\n";
        for (int i = 0; i < k; ++i)
            text += "{$I self.inc}\nb" + std::to_string(i) + "\n";
        Write("self.inc", text);
        TFakeScannerClient client;
        TPascalScanner scanner(&client);
        Open(scanner, Write("main.pas", "{$I self.inc}\nm"));
        std::string foreseen;
        int mismatches = 0;
        // Each token must equal what PeekNextCode foresaw after the one before, so look-ahead
        // stops at the same limits as reading.
        const auto tokens = ReadAll(scanner, &client, [&](const std::string& token) {
            if (!foreseen.empty() && foreseen != token) ++mismatches;
            scanner.PeekNextCode(foreseen);
        });
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(tokens.back().Text, "m");
        // Exactly MaxIncludeOpenings readings finish, whatever k is.
        EXPECT_EQ(client.Finished.size(),
                  static_cast<std::size_t>(TPascalScanner::MaxIncludeOpenings));
        // The depth limit once, the bound at most once for each directive.
        ASSERT_GE(client.Warnings.size(), 2u);
        EXPECT_LE(client.Warnings.size(), static_cast<std::size_t>(k) + 1);
        EXPECT_EQ(client.Warnings[0], "Too deeply nested includes");
        const std::string bound = ": Includefile not followed, " +
                                  std::to_string(TPascalScanner::MaxIncludeOpenings) +
                                  " includes read: self.inc";
        for (std::size_t i = 1; i < client.Warnings.size(); ++i) {
            EXPECT_TRUE(client.Warnings[i].starts_with(PathOf("self.inc") + ", "))
                << client.Warnings[i];
            EXPECT_TRUE(client.Warnings[i].ends_with(bound)) << client.Warnings[i];
        }
        // The outermost reading ends last; its output holds the file's words.
        std::istringstream written(client.Finished.back().Output->Text());
        std::istringstream source(text);
        // Compares word by word, so white space and line-break style do not matter.
        EXPECT_EQ(std::vector<std::string>(std::istream_iterator<std::string>(written), {}),
                  std::vector<std::string>(std::istream_iterator<std::string>(source), {}));
    }
}

// A guard makes a file that names itself end at its second reading, which
// the bound leaves alone.
TEST_F(PascalScannerTest, GuardedSelfIncludeIsReadTwice) {
    // The first reading defines G and includes the file again; the second finds G defined, so its
    // guarded text passes as excluded code and its own directive is not followed.
    Write("guard.inc", "{$IFNDEF G}{$DEFINE G}\ng1\n{$I guard.inc}\ng2\n{$ENDIF}\n");
    TFakeScannerClient client;
    const auto tokens = ScanWithClient(Write("main.pas", "{$I guard.inc}\nm"), client);
    // The second reading passes the guarded text as excluded code.
    EXPECT_EQ(Joined(tokens),
              "{$IFNDEF G}|{$DEFINE G}|g1|{$IFNDEF G}|{$DEFINE G}|g1|{$I guard.inc}|g2|{$ENDIF}|"
              "g2|{$ENDIF}|m");
    EXPECT_EQ(Column(tokens, &ScannedToken::Level),
              (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 0}));
    EXPECT_TRUE(client.Warnings.empty());
    // The outer and the inner reading each finish once, with no warning.
    EXPECT_EQ(client.Finished.size(), 2u);
}

// A large unit gives the memory of a long comment back once the comment is
// read; a guard that reads the unit again as its own include reads that
// comment whole, as the first reading did.
TEST_F(PascalScannerTest, LargeUnitReadAgainAsItsOwnIncludeReadsItsLongCommentWhole) {
    // A comment of 6 MiB plus its braces, read at level 0 and again inside the second reading.
    const std::string comment = "{" + std::string(6 * 1024 * 1024, 'x') + "}";
    const std::string main =
        Write("self.pas", "{$IFNDEF G}{$DEFINE G}\n" + comment + "\n{$I self.pas}\n{$ENDIF}\nm");
    TFakeScannerClient client;
    const auto tokens = ScanWithClient(main, client);
    // Three tokens at level 0, six from the second reading, where the guarded text passes as
    // excluded tokens with the comment at index 5, then {$ENDIF} and m at level 0.
    ASSERT_EQ(tokens.size(), 11u);
    EXPECT_EQ(Column(tokens, &ScannedToken::Level),
              (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure message from printing the whole comment.
    EXPECT_TRUE(tokens[2].Text == comment);
    EXPECT_TRUE(tokens[5].Text == comment);
    EXPECT_EQ(tokens.back().Text, "m");
}

TEST_F(PascalScannerTest, TokenPendingAtTheEndOfAnInclude) {
    Write("a.inc", "a := 1");
    TFakeScannerClient client;
    TPascalScanner scanner(&client);
    Open(scanner, Write("main.pas", "{$I a.inc}\nx"));
    std::string token;
    // Reads "a", ":=" and "1", the last token of a.inc, writing each as the writer would.
    for (int i = 0; i < 3; ++i) {
        scanner.ReadToken(token);
        client.Output->Write(token + " ");
    }
    EXPECT_EQ(token, "1");
    EXPECT_TRUE(client.Finished.empty()) << "the writer has yet to place the last token";
    // FlushPendingInclude finishes the include without reading on: its output holds exactly what
    // was written, the client is back on the main output and the level is 0.
    scanner.FlushPendingInclude();
    ASSERT_EQ(client.Finished.size(), 1u);
    EXPECT_EQ(client.Finished[0].Output->Text(), "a := 1");
    EXPECT_EQ(client.Output, &client.MainOutput);
    EXPECT_EQ(scanner.Level(), 0);
    scanner.ReadToken(token);
    EXPECT_EQ(token, "x");

    // Without a new line from the writer, the next token finishes the include.
    TFakeScannerClient other;
    // Reading on instead of flushing finishes the include when the next token, x, is read.
    EXPECT_EQ(Joined(ScanWithClient(PathOf("main.pas"), other)), "a|:=|1|x");
    EXPECT_EQ(other.Finished.size(), 1u);
    EXPECT_EQ(other.MainOutput.Text(), "\r\n{$I a.inc}\r\nx ");
}

TEST_F(PascalScannerTest, StringErrorsOnlyInCompiledCodeAndNeverWhilePeeking) {
    TFakeScannerClient client;
    TPascalScanner scanner(&client);
    Open(scanner, Write("s.pas", "a\n'open\n{$IFDEF NOPE} 'x\n{$ENDIF} 'b'^ 'c'^d"));
    std::string token;
    scanner.ReadToken(token);
    // Peeking at the bad string must not report it; the error comes only when ReadAll reads it.
    scanner.PeekNext();
    EXPECT_EQ(scanner.PeekToken, "'open");
    EXPECT_TRUE(client.ErrorMessages.empty());
    ReadAll(scanner, &client);
    // Exactly two errors: the excluded 'x is not reported, and ^d is a valid control letter.
    EXPECT_EQ(client.ErrorMessages,
              (std::vector<std::string>{"!String not terminated at end of line",
                                        "!a..z or A..Z expected after ^ in string"}));
}

TEST_F(PascalScannerTest, CopyDisabledCodeCopiesTheExcludedTextRaw) {
    Write("a.inc", "never;");
    TFakeScannerClient client;
    TPascalScanner scanner(&client);
    Open(scanner,
         Write("main.pas", "a {$IFDEF NOPE}\n  b := 'x\n{$I a.inc}\r\n{$ELSE} c\n{$IFDEF NOPE} d"));
    std::string token;
    scanner.ReadToken(token);
    scanner.ReadToken(token);
    // After "a" and {$IFDEF NOPE} the scanner stands in excluded code.
    ASSERT_EQ(scanner.Disabled_Code(), es_disable);
    int lines = 0;
    // Copies the raw text after the directive up to and including {$ELSE}: the unterminated string
    // and the include directive pass unread, so no error is reported and no include is entered.
    EXPECT_TRUE(scanner.CopyDisabledCode(lines));
    EXPECT_EQ(client.MainOutput.Text(), "\n  b := 'x\n{$I a.inc}\r\n{$ELSE}");
    // Three line breaks were copied, "\n", "\n" and "\r\n", the last counting once.
    EXPECT_EQ(lines, 3);
    EXPECT_TRUE(client.ErrorMessages.empty());
    EXPECT_TRUE(client.Finished.empty());
    scanner.ReadToken(token);
    EXPECT_EQ(token, "c");
    scanner.ReadToken(token);
    // After the second {$IFDEF NOPE} nothing enables code again, so there is nowhere to stop and
    // the call returns false.
    EXPECT_FALSE(scanner.CopyDisabledCode(lines)) << "excluded to the end of the file";
}

TEST_F(PascalScannerTest, CopyRestCopiesTheUnreadText) {
    TFakeScannerClient client;
    TPascalScanner scanner(&client);
    Open(scanner, Write("main.pas", "end.\n\n{ trailer }\n"));
    std::string token;
    scanner.ReadToken(token);
    scanner.ReadToken(token);
    // After "end" and ".", CopyRest writes all remaining text, white space included, to the
    // client, and the next read finds the end of input.
    scanner.CopyRest();
    EXPECT_EQ(client.MainOutput.Text(), "\n\n{ trailer }\n");
    scanner.ReadToken(token);
    EXPECT_TRUE(scanner.EndOfInput);
}

struct PeekCase {
    const char* name;
    std::string text;  // the scanner reads its first token before the look-ahead
    std::function<std::string(TPascalScanner&)> peek;
    const char* result;
};

// Look-ahead operations as text, for the table below.
std::string PeekComment(TPascalScanner& s) {
    return std::string(s.PeekComment());
}

std::string CountSemicolons(TPascalScanner& s) {
    // The table expects a comment only when an ordinary one directly follows the semicolons; code,
    // a directive or the end of the file leave it empty.
    int n = 0;
    std::string comment;
    s.CountSemicolons(n, comment);
    return std::to_string(n) + "|" + comment;
}

std::string PeekSpecialComment(TPascalScanner& s, std::size_t maxLength) {
    // Starts as "kept" so the table shows that the call clears the text when no special comment
    // follows.
    std::string comment = "kept";
    // The comment is cut to maxLength characters: with 3, "{$R+}" comes back as "{$R".
    const bool special = s.PeekSpecialComment(comment, maxLength);
    return std::to_string(special) + "|" + comment;
}

std::string ParenBalancedAhead(TPascalScanner& s) {
    // The table gives 1 for "(a)(b)" and 0 for "(a, b)", where a comma stands inside the
    // parentheses.
    return std::to_string(s.ParenBalancedAhead());
}

std::string PeekEnabledToken(TPascalScanner& s) {
    std::string token;
    s.PeekEnabledToken(token);
    return token;
}

// Look-ahead results are lower-cased ("D" gives "d"), and PeekedComments ends each comment or
// directive it passed, excluded ones included, with "\r\n"; CountBlankLines counts the four breaks
// "\n", "\n", "\r\n" and "\r".
const PeekCase kPeeks[] = {
    {"PeekNext skips comments and excluded code", "x {c1} {$IFDEF NOPE} b {$ENDIF} (*c2*) D;",
     [](TPascalScanner& s) {
         s.PeekNext();
         return s.PeekToken + "|" + s.PeekedComments;
     },
     "d|{c1}\r\n{$ifdef nope}\r\n{$endif}\r\n(*c2*)\r\n"},
    {"PeekNext passes excluded code of several tokens", "x {$IFDEF NOPE} a b; c {$ENDIF} D",
     [](TPascalScanner& s) {
         s.PeekNext();
         return s.PeekToken + "|" + s.PeekedComments;
     },
     "d|{$ifdef nope}\r\n{$endif}\r\n"},
    {"PeekNextCode", "x {c} Y",
     [](TPascalScanner& s) {
         std::string token;
         s.PeekNextCode(token);
         return token + "|" + s.PeekToken;
     },
     "y|y"},
    {"SkipTokens counts code tokens", "x A ; {c} B",
     [](TPascalScanner& s) {
         std::string first, third, none = "kept";
         // SkipTokens counts from the current token on each call, not from the last skip: 1 gives
         // A, 3 gives B past ";" and the comment, and 0 gives an empty token.
         s.SkipTokens(1, first);
         s.SkipTokens(3, third);
         s.SkipTokens(0, none);
         return first + "|" + third + "|" + none;
     },
     "a|b|"},
    {"SkipTokens after a peek at the same place", "x A {c} B C",
     [](TPascalScanner& s) {
         s.PeekNext();
         std::string first, second;
         // A peek made first does not shift the count: 1 still gives A and 2 gives B.
         s.SkipTokens(1, first);
         s.SkipTokens(2, second);
         return first + "|" + second;
     },
     "a|b"},
    {"PeekComment: ordinary comment", "x {ordinary} y", PeekComment, "{ordinary}"},
    {"PeekComment: directive is not ordinary", "x {$R+} y", PeekComment, ""},
    {"CountSemicolons", "x ; ; {after} y", CountSemicolons, "2|{after}"},
    {"CountSemicolons: code after them", "x ; ; y {c}", CountSemicolons, "2|"},
    {"CountSemicolons: a directive after them", "x ; {$R+} y", CountSemicolons, "1|"},
    {"CountSemicolons: the end of the file", "x ; ;", CountSemicolons, "2|"},
    {"PeekComment: a marker is not ordinary", "x {.wk off} y", PeekComment, ""},
    {"PeekSpecialComment", "x {$R+} y", [](TPascalScanner& s) { return PeekSpecialComment(s, 3); },
     "1|{$R"},
    {"PeekSpecialComment: ordinary comment", "x {c} y",
     [](TPascalScanner& s) { return PeekSpecialComment(s, 255); }, "0|"},
    {"PeekIsConditional", "x {$IFDEF A} y",
     [](TPascalScanner& s) { return std::to_string(s.PeekIsConditional()); }, "1"},
    {"CountBlankLines", "x\n\n \t\r\n\r y",
     [](TPascalScanner& s) { return std::to_string(s.CountBlankLines()); }, "4"},
    {"ParenBalancedAhead: balanced", "x (a)(b) ;", ParenBalancedAhead, "1"},
    {"ParenBalancedAhead: comma inside", "x (a, b);", ParenBalancedAhead, "0"},
    {"PeekWhichOf", "x if a DO b then",
     [](TPascalScanner& s) {
         // "DO" matches "do" regardless of case and gives index 1 before "then" is reached; when
         // none of the three words occurs, the result is -1.
         return std::to_string(s.PeekWhichOf("then", "do", "of")) + "|" +
                std::to_string(s.PeekWhichOf("else", "case", "of"));
     },
     "1|-1"},
    {"PeekEnabledToken stops where code is compiled again", "x {$IFDEF NOPE} a {$ENDIF} b",
     PeekEnabledToken, "{$endif}"},
    {"PeekEnabledToken in compiled code", "x a", PeekEnabledToken, "a"},
};

TEST_F(PascalScannerTest, LookAheadResults) {
    for (const auto& c : kPeeks) {
        TFakeScannerClient client;
        TPascalScanner scanner(&client);
        Open(scanner, Write("peek.pas", c.text));
        std::string token;
        // Each case reads its first token and then snapshots all that is observable; the
        // look-ahead must give its result and leave that snapshot unchanged.
        scanner.ReadToken(token);
        const std::string before = Observable(scanner, client);
        EXPECT_EQ(c.peek(scanner), c.result) << c.name;
        EXPECT_EQ(Observable(scanner, client), before) << c.name;
    }
}

TEST_F(PascalScannerTest, LookAheadOverTenLinesLeavesTheLineUnchanged) {
    TPascalScanner scanner;
    Open(scanner, Write("ten.pas", "begin\n\n\n{\n\n}\n\n\n\n\nend;"));
    std::string token;
    scanner.ReadToken(token);
    // PeekWhichOf looks past the comment spanning several lines to "end" and answers 0 without
    // moving the current line.
    EXPECT_EQ(scanner.PeekWhichOf("end", "", ""), 0);
    EXPECT_EQ(scanner.CurrentLine(), 1);
    scanner.ReadToken(token);
    scanner.ReadToken(token);
    EXPECT_EQ(token, "end");
    EXPECT_EQ(scanner.CurrentLine(), 11);
}

// Reads the fixture project (nested includes, one ending in a token, excluded
// code, markers, switches) with every look-ahead after every token: each one
// must leave the scanner and the client exactly as they were, and the whole
// run must equal a run without look-ahead.
TEST_F(PascalScannerTest, LookAheadHasNoSideEffectsAcrossIncludes) {
    // The plain run must finish three includes with no warning, so the comparison below covers
    // include boundaries.
    const std::string main = kFixtures + "/lookahead/Main.pas";
    TFakeScannerClient plainClient;
    TPascalScanner plain(&plainClient);
    Open(plain, main);
    const auto expected = ReadAll(plain, &plainClient);
    ASSERT_EQ(plainClient.Finished.size(), 3u);
    ASSERT_TRUE(plainClient.Warnings.empty());

    TFakeScannerClient client;
    TPascalScanner scanner(&client);
    Open(scanner, main);
    // Calls every look-ahead after each token, in one fixed order, and compares the snapshot once
    // all of them have run.
    const auto peekAll = [&](const std::string& token) {
        const std::string before = Observable(scanner, client);
        std::string s;
        int n = 0;
        scanner.PeekNext();
        scanner.PeekNextCode(s);
        scanner.PeekEnabledToken(s);
        scanner.SkipTokens(4, s);
        scanner.PeekComment();
        scanner.CountSemicolons(n, s);
        scanner.PeekSpecialComment(s, 255);
        scanner.PeekIsConditional();
        scanner.CountBlankLines();
        scanner.ParenBalancedAhead();
        scanner.PeekWhichOf("end", "begin", "nothing");
        EXPECT_EQ(Observable(scanner, client), before) << "after token " << token;
    };
    const auto tokens = ReadAll(scanner, &client, peekAll);
    EXPECT_EQ(Joined(tokens), Joined(expected));
    EXPECT_EQ(Column(tokens, &ScannedToken::Line), Column(expected, &ScannedToken::Line));
    EXPECT_EQ(Column(tokens, &ScannedToken::Level), Column(expected, &ScannedToken::Level));
    EXPECT_EQ(client.MainOutput.Text(), plainClient.MainOutput.Text());
    ASSERT_EQ(client.Finished.size(), plainClient.Finished.size());
    for (std::size_t i = 0; i < client.Finished.size(); ++i)
        EXPECT_EQ(client.Finished[i].Output->Text(), plainClient.Finished[i].Output->Text());
    // LOCAL is defined at the end of the run even though every look-ahead must leave the symbol
    // table as it found it.
    EXPECT_TRUE(scanner.Symbols.IsDefined("LOCAL"));
}

TEST_F(PascalScannerTest, FindSourceFileIgnoresLetterCaseAndReadsBackslashes) {
    const std::string unit = Write("Lib/Sub/Unit1.PAS", "");
    const std::string current = Write("cur/x.inc", "");
    const std::string first = Write("first/x.inc", "");
    const std::string lib = PathOf("nope") + ";" + PathOf("Lib");
    // FindSourceFile takes the name, a ";"-separated search path and the current folder; the
    // backslash and other letter case still find Lib/Sub/Unit1.PAS.
    EXPECT_EQ(FindSourceFile("sub\\unit1.pas", lib, PathOf("cur")), unit);
    EXPECT_EQ(FindSourceFile("X.INC", "", PathOf("cur")), current);
    EXPECT_EQ(FindSourceFile("x.inc", PathOf("first"), PathOf("cur")), first)
        << "the search path comes before the current folder";
    // An absolute path in the wrong letter case is found with no search path at all.
    EXPECT_EQ(FindSourceFile(PathOf("LIB/SUB/unit1.pas"), "", ""), unit);
    EXPECT_EQ(FindSourceFile("missing.inc", lib, PathOf("cur")), "");
    EXPECT_EQ(FindSourceFile("sub", lib, PathOf("cur")), "") << "a folder is no source file";
}

TEST_F(PascalScannerTest, IsInResultsDir) {
    InitScannerGlobals(PathOf("Data"));
    EXPECT_TRUE(IsInResultsDir(PathOf("Data/results/unit1.pas")));
    EXPECT_TRUE(IsInResultsDir(PathOf("data/RESULTS/unit1.pas"))) << "compared in lower case";
    EXPECT_FALSE(IsInResultsDir(PathOf("Data/unit1.pas")));
    EXPECT_TRUE(IsInResultsDir(PathOf("Data/results/sub/unit1.pas")))
        << "a sub-folder holds the outputs of a source whose name was taken";
    EXPECT_FALSE(IsInResultsDir(PathOf("Data/results2/unit1.pas")));
    EXPECT_FALSE(IsInResultsDir("unit1.pas")) << "a bare name lies in the current folder";
}

TEST_F(PascalScannerTest, IsInResultsDirFollowsAChangedResultsFolder) {
    InitScannerGlobals(PathOf("Data"));
    const std::string unit = PathOf("Data/results/unit1.pas");
    EXPECT_TRUE(IsInResultsDir(unit));
    EXPECT_TRUE(IsInResultsDir(unit)) << "the same answer when asked again";
    // Changing ResultsDir must change the answer for the same path.
    InitScannerGlobals(PathOf("Other"));
    EXPECT_FALSE(IsInResultsDir(unit)) << "an answer for the old results folder";
    EXPECT_TRUE(IsInResultsDir(PathOf("Other/results/unit1.pas")));
}

TEST(ScannerSourceTest, FolderOfIsTheParentFolder) {
    // Backslashes become slashes, repeated slashes collapse, a trailing slash is dropped and the
    // root stays "/"; a bare name or an empty string has no folder.
    const std::pair<std::string, std::string> cases[] = {{"unit1.pas", ""},
                                                         {"src/unit1.pas", "src"},
                                                         {"src\\inc\\a.inc", "src/inc"},
                                                         {"/a.pas", "/"},
                                                         {"//a.pas", "/"},
                                                         {"src//a.pas", "src"},
                                                         {"src/sub/", "src/sub"},
                                                         {"/", "/"},
                                                         {"", ""}};
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(FolderOf(name), folder) << name;
}

struct CommentClassCase {
    const char* text;
    bool conditional;
    bool special;
    bool ordinary;
};

// Each text falls in exactly one class: {$DEFINE X} counts as conditional, {$ELSEWHERE} does not
// though it begins with ELSE, a directive after // is only special, markers are special, and "{$}"
// and even a plain word are ordinary.
const CommentClassCase kCommentClasses[] = {
    {"{$IFDEF A}", true, false, false},
    {"(*$ifndef A*)", true, false, false},
    {"{$ELSEIF defined(A)}", true, false, false},
    {"{$IFEND}", true, false, false},
    {"{$IF defined(A)}", true, false, false},
    {"{$IFOPT R+}", true, false, false},
    {"{$DEFINE X}", true, false, false},
    {"//$IFDEF A", false, true, false},
    {"{$R+}", false, true, false},
    {"{$ELSEWHERE}", false, true, false},
    {"{.wk off}", false, true, false},
    {"(*.IN x*)", false, true, false},
    {"{ plain }", false, false, true},
    {"// x", false, false, true},
    {"{$}", false, false, true},
    {"word", false, false, true},
};

TEST_F(PascalScannerTest, CommentClasses) {
    for (const auto& c : kCommentClasses) {
        EXPECT_EQ(IsConditionalDirective(c.text), c.conditional) << c.text;
        EXPECT_EQ(IsSpecialComment(c.text), c.special) << c.text;
        EXPECT_EQ(IsOrdinaryComment(c.text), c.ordinary) << c.text;
    }
}

}  // namespace
