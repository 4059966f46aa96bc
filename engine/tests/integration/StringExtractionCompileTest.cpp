// A program whose literals were moved into a language data module still
// compiles with "fpc -Mdelphi" and prints the same texts, now read from the
// module's form file through a stand-in of the language component
// (fixtures/multilang/standin).
//
// The generated unit keeps "{$R *.DFM}" as it is. On Linux Free Pascal looks
// for that file under the upper-case extension, and its resource compiler
// reads a form's resource stream ("TPF0") but not the 16-bit resource header
// in front of it that a Delphi form file carries. So the test links, beside
// the generated unit, "DMPStrings.DFM" holding the stream of the written form
// file: the generated texts stay as they are, and what is linked is exactly
// the module that was written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/Utilities.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

const std::string kFixtures = std::string(WK_ENGINE_FIXTURES) + "/multilang/";

// Runs `command` through the shell; its standard output, or nullopt when it fails.
std::optional<std::string> Output(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return std::nullopt;
    std::string text;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        text.append(buffer.data(), read);
    const int status = ::pclose(pipe.release());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

TEST(StringExtractionCompile, RewrittenProgramRunsAgainstItsModule) {
    if (std::system("fpc -iV > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed.";
    TTempFolder folder;
    TScopedDictionary dictionary;
    InitScannerGlobals(folder.Path());
    const std::string source = folder / "src/Greeter.pas";
    WriteTextFile(source, ReadTextFile(kFixtures + "Greeter.pas"));
    TRecordingWarningList warnings;
    TPasPPrint engine;
    UseMainEngineLayout(engine, warnings);
    engine.InstrumentAction = tia_multilang;
    engine.StringsModuleFile = folder / "DMPStrings.dfm";
    engine.SetFileName(source);
    ASSERT_TRUE(engine.ParserExecute()) << warnings.AllText();

    const std::string build = folder / "build/";
    WriteTextFile(build + "Greeter.pas", ReadTextFile(engine.OutFile));
    WriteTextFile(build + "DMPStrings.pas", ReadTextFile(folder / "DMPStrings.pas"));
    const std::string form = ReadTextFile(folder / "DMPStrings.dfm");
    ASSERT_NE(form.find("TPF0"), std::string::npos);
    WriteTextFile(build + "DMPStrings.DFM", form.substr(form.find("TPF0")));

    const std::string compile = "cd '" + build + "' && fpc -Mdelphi -v0 -Fu'" + kFixtures +
                                "standin' -FU'" + build + "' Greeter.pas 2>&1";
    ASSERT_TRUE(Output(compile)) << Output(compile + "; true").value_or("");
    const std::optional<std::string> printed = Output("'" + build + "Greeter'");
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed,
              "Hello default, World!\n"
              "Same text\n"
              "Same text\n"
              "x*.!()/=\n"
              "Raw key\n"
              "Plain constant|Combined|Typed title|Same text|Goodbye resource|"
              "Initialized variable\n"
              "Five letters|Four letters|Other length\n"
              "13\n"
              "It's two\nlines\n");
}

}  // namespace
