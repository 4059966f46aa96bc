// Units of the Free Pascal sources that compile with "fpc -Mdelphi" as they
// are must still compile after formatting. The units are taken in a fixed
// order from the packages' sources (small ones, that format without error)
// until enough of them compile as they are. A unit of our own with include
// directives over several lines and code taken out into a comment must still
// compile with the generated comment blocks on, its code taken out still a
// comment.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Utilities.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kUnits = 12;
constexpr std::uintmax_t kMaxUnitBytes = 40000;

// Compiles `unit` into `outputFolder`, finding include files and units in
// `includes` (the original's folder);
// true when fpc reports success.
bool Compiles(const std::string& unit, const std::string& includes,
              const std::string& outputFolder) {
    fs::create_directories(outputFolder);
    const std::string command = "fpc -Mdelphi -v0 -FE'" + outputFolder + "' -Fi'" + includes +
                                "' -Fu'" + includes + "' '" + unit + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsUnitSource(const std::string& file) {
    std::error_code error;
    const std::string lower = LowerCase(file);
    return lower.find("/packages/") != std::string::npos &&
           lower.find("/src/") != std::string::npos &&
           (lower.ends_with(".pas") || lower.ends_with(".pp")) &&
           fs::file_size(file, error) < kMaxUnitBytes &&
           ReadTextFile(file).find("unit ") != std::string::npos;
}

TEST(DelphiCompile, FormattedUnitsStillCompile) {
    if (std::system("fpc -iV > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed.";
    const std::string root = FpcSourceRoot();
    if (root.empty()) GTEST_SKIP() << "No Free Pascal sources (fpc-source or WK_FPC_SOURCE).";
    std::size_t checked = 0;
    for (const std::string& file : ListPascalSources(root)) {
        if (checked == kUnits) break;
        if (!IsUnitSource(file)) continue;
        TTempFolder folder;
        TScopedDictionary dictionary;
        const std::string includes = fs::path(file).parent_path().string();
        if (!Compiles(file, includes, folder / "before")) continue;
        InitScannerGlobals(folder.Path());
        TPasPPrint engine;
        TRecordingWarningList warnings;
        UseMainEngineLayout(engine, warnings);
        engine.SetFileName(file);
        if (!engine.ParserExecute()) continue;
        ++checked;
        EXPECT_TRUE(Compiles(engine.OutFile, includes, folder / "after"))
            << file << " no longer compiles after formatting";
    }
    std::printf("%zu units compiled before and after formatting\n", checked);
    EXPECT_EQ(checked, kUnits) << "too few units of the sources compile as they are";
}

// `text` without its comments and string literals: what the compiler reads
// as code.
std::string CodeOnly(const std::string& text) {
    std::string code;
    for (std::size_t at = 0; at < text.size();) {
        const auto skipTo = [&](const std::string& end, std::size_t from) {
            const std::size_t found = text.find(end, from);
            at = found == std::string::npos ? text.size() : found + end.size();
            code += ' ';
        };
        if (text[at] == '{')
            skipTo("}", at + 1);
        else if (text.compare(at, 2, "(*") == 0)
            skipTo("*)", at + 2);
        else if (text.compare(at, 2, "//") == 0)
            skipTo("\n", at + 2);
        else if (text[at] == '\'')
            skipTo("'", at + 1);
        else
            code += text[at++];
    }
    return code;
}

// Code taken out after a routine would not compile if it came back; the
// include directives before it run over several lines.
const char* const kUnitWithCodeTakenOut =
    "unit blocks;\n"
    "\n"
    "interface\n"
    "\n"
    "function Twice(x: Integer): Integer;\n"
    "function Thrice(x: Integer): Integer;\n"
    "\n"
    "implementation\n"
    "\n"
    "{$R-}{$Q-}\n"
    "function Twice(x: Integer): Integer;\n"
    "begin\n"
    "  Result := x;\n"
    "  {$I twice.inc\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "  }\n"
    "end;\n"
    "{ disabled:\n"
    "  Result := NotDeclared;\n"
    "  Halt(NotDeclared);\n"
    "  Result := NotDeclared;\n"
    "  Halt(NotDeclared);\n"
    "}\n"
    "\n"
    "{$I empty.inc\n"
    "\n"
    "\n"
    "}\n"
    "function Thrice(x: Integer): Integer;\n"
    "begin\n"
    "  Result := 3 * x;\n"
    "end;\n"
    "\n"
    "end.\n";

TEST(DelphiCompile, CodeTakenOutStaysACommentUnderCommentBlocks) {
    if (std::system("fpc -iV > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed.";
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string sources = folder / "src";
    WriteTextFile(sources + "/blocks.pas", kUnitWithCodeTakenOut);
    WriteTextFile(sources + "/twice.inc", "Result := Result + x;\n");
    WriteTextFile(sources + "/empty.inc", "{ nothing to include }\n");
    ASSERT_TRUE(Compiles(sources + "/blocks.pas", sources, folder / "before"));
    ASSERT_EQ(CodeOnly(kUnitWithCodeTakenOut).find("NotDeclared"), std::string::npos);

    InitScannerGlobals(folder.Path());
    TPasPPrint engine;
    TRecordingWarningList warnings;
    UseMainEngineLayout(engine, warnings);
    UseCommentBlocks(engine);
    engine.SetFileName(sources + "/blocks.pas");
    ASSERT_TRUE(engine.ParserExecute()) << warnings.AllText();
    const std::string output = ReadTextFile(engine.OutFile);
    EXPECT_EQ(CodeOnly(output).find("NotDeclared"), std::string::npos) << output;
    // The formatted includes stand beside the formatted unit.
    const std::string results = fs::path(engine.OutFile).parent_path().string();
    EXPECT_TRUE(Compiles(engine.OutFile, results, folder / "after")) << output;
}

}  // namespace

namespace {

// Long lists of real numbers (fractions, exponents, "$" numbers, strings
// with character codes) that a narrow margin must wrap, and
// a declaration taken out into a comment that would not compile if it came
// back. The program prints every value, so that the values are compared too.
const char* const kUnitWithNumberLists =
    "unit reals;\n"
    "\n"
    "interface\n"
    "\n"
    "const\n"
    "  Weights: array [0..11] of Double = (0.386852807234541587, 66666.5e10, 1.5E-3,\n"
    "    -2.25e+8, 3.14159265358979323846, 2.71828182845904523536, 1.41421356237309504880,\n"
    "    0.5772156649015328606, 1.6180339887498948482, 4.6692016091029906718, 1.0E-300,\n"
    "    123456789012.125);\n"
    "  Masks: array [0..3] of LongWord = ($FFFF0000, $7FFF, 4294967295, 255);\n"
    "  Text = 'a long text that does not fit'#13#10'into forty columns'#9'at all';\n"
    "{ taken out:\n"
    "  Extra: array [0..1] of Double = (NotDeclared, 1.0);\n"
    "}\n"
    "\n"
    "function Scaled(I: Integer): Double;\n"
    "\n"
    "implementation\n"
    "\n"
    "function Scaled(I: Integer): Double;\n"
    "begin\n"
    "  Result := Weights[I] * 0.000000000000000125 + 1.5e-3 * Masks[I mod 4];\n"
    "end;\n"
    "\n"
    "end.\n";

const char* const kProgramPrintingTheValues =
    "program check;\n"
    "uses reals;\n"
    "var I: Integer;\n"
    "begin\n"
    "  for I := Low(Weights) to High(Weights) do\n"
    "    WriteLn(Weights[I], ' ', Scaled(I));\n"
    "  for I := Low(Masks) to High(Masks) do\n"
    "    WriteLn(Masks[I]);\n"
    "  WriteLn(Text);\n"
    "end.\n";

// Builds check.pas beside `unitFolder`'s reals.pas into `outputFolder` and
// returns what it prints; empty when it does not build or run.
std::string PrintedValues(const std::string& unitFolder, const std::string& outputFolder) {
    WriteTextFile(unitFolder + "/check.pas", kProgramPrintingTheValues);
    if (!Compiles(unitFolder + "/check.pas", unitFolder, outputFolder)) return {};
    const std::string printed = outputFolder + "/printed.txt";
    const std::string command = "'" + outputFolder + "/check' > '" + printed + "' 2>&1";
    return std::system(command.c_str()) == 0 ? ReadTextFile(printed) : std::string();
}

TEST(DelphiCompile, NumberListsWrappedAtANarrowMarginKeepTheirValues) {
    if (std::system("fpc -iV > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed.";
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string sources = folder / "src";
    WriteTextFile(sources + "/reals.pas", kUnitWithNumberLists);
    const std::string before = PrintedValues(sources, folder / "before");
    ASSERT_NE(before, "") << "the unit and its program do not build as written";

    InitScannerGlobals(folder.Path());
    TPasPPrint engine;
    engine.Options.Columns = 40;  // the defaults otherwise, comment blocks included
    engine.SetFileName(sources + "/reals.pas");
    ASSERT_TRUE(engine.ParserExecute());
    const std::string output = ReadTextFile(engine.OutFile);
    const std::size_t list = output.find("Weights");
    const std::size_t last = output.find("123456789012.125");
    ASSERT_LT(list, last) << output;
    EXPECT_GT(std::count(output.begin() + static_cast<std::ptrdiff_t>(list),
                         output.begin() + static_cast<std::ptrdiff_t>(last), '\n'),
              3)
        << "the margin wraps the list\n"
        << output;
    EXPECT_EQ(CodeOnly(output).find("NotDeclared"), std::string::npos) << output;
    const std::string results = fs::path(engine.OutFile).parent_path().string();
    EXPECT_EQ(PrintedValues(results, folder / "after"), before) << output;
}

}  // namespace
