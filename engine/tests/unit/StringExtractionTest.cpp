// The string extraction run through the real grammar on real files: which
// literals become calls, the keys they get (also against an existing module),
// the uses clause, the typed-constant translator, and the module's unit, text
// form and form file.

#include <gtest/gtest.h>

#include "engine/Utilities.h"
#include "engine/analyses/FormFile.h"
#include "engine/analyses/LanguageModule.h"
#include "engine/analyses/StringExtraction.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

const std::string kFixtures = std::string(WK_ENGINE_FIXTURES) + "/multilang/";

struct TExtraction {
    bool Result = false;
    std::string Output;  // the rewritten source, trimmed ("" when it was not written)
    std::string Warnings;
};

// Extracts the literals of `input` (saved as src/unit1.pas) into the module
// `moduleFile`; the output goes to the results folder, the source stays.
TExtraction Extract(const TTempFolder& folder, const std::string& input,
                    const std::string& moduleFile, const TEngineSetup& setup = {}) {
    const TFormatRun run = FormatWithGrammar(folder, input, [&](TPasPPrint& engine) {
        engine.InstrumentAction = tia_multilang;
        engine.PrivateStringsModule = engine.StringsModuleFile = moduleFile;
        engine.SharedStringsModule = folder / "DMSStrings.dfm";
        if (setup) setup(engine);
    });
    return {run.Result, run.Result ? TrimmedLines(run.Output) : std::string(),
            run.Warnings.AllText()};
}

// The keys and first texts of a written module, one "key=text" per line.
std::string ModuleWords(const std::string& moduleFile) {
    const TLanguageModule module = TLanguageModule::Read(moduleFile);
    std::string words;
    for (const TLanguageWord& word : module.Words())
        words += word.Key + "=" + word.Texts.front() + "\n";
    return words;
}

// A module whose keys and texts are `words` (key, text, key, text, ...), in
// the text form converted to the form file `moduleFile`.
void WriteModule(const std::string& moduleFile, const std::vector<std::string>& words) {
    std::string text =
        "object DataModule1: TDataModule1\n  object ML1: TMultiLang\n    Languages = 2\n"
        "    Words.Strings = (\n";
    for (std::size_t i = 0; i < words.size(); i += 2)
        text += "      '" + words[i] + "'\n      '" + words[i + 1] + "'\n      'German'\n";
    text += ")\n  end\nend\n";
    WriteTextFile(moduleFile + ".src.txt", text);
    ConvertFormFile(moduleFile + ".src.txt", moduleFile, dc_ToResource);
}

TEST(StringExtraction, RewritesLiteralsInCodeOnly) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string module = folder / "DMPStrings.dfm";
    const TExtraction run = Extract(folder, ReadTextFile(kFixtures + "Greeter.pas"), module);
    ASSERT_TRUE(run.Result) << run.Warnings;
    EXPECT_EQ(run.Output, ReadTextFile(kFixtures + "Greeter.expected.pas"));
    EXPECT_EQ(ReadTextFile(folder / "DMPStrings.txt"),
              ReadTextFile(kFixtures + "DMPStrings.expected.txt"));
    EXPECT_EQ(ReadTextFile(folder / "DMPStrings.pas"),
              ReadTextFile(kFixtures + "DMPStrings.expected.pas"));
    // The form file is the text form's resource form.
    EXPECT_EQ(ReadTextFile(module), [&] {
        ConvertFormFile(folder / "DMPStrings.txt", folder / "again.dfm", dc_ToResource);
        return ReadTextFile(folder / "again.dfm");
    }());
}

// A second run over the same source keeps every key. The rewritten unit run
// through the extraction again (the user adds texts and runs it once more)
// keeps its keys too and gets its translator procedure anew, not a second one;
// after that the text no longer changes (the first run writes its calls as it
// inserts them, the next lays them out).
TEST(StringExtraction, SecondRunsKeepEveryKey) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string module = folder / "DMPStrings.dfm";
    const std::string source = ReadTextFile(kFixtures + "Greeter.pas");
    const TExtraction first = Extract(folder, source, module);
    ASSERT_TRUE(first.Result) << first.Warnings;
    const std::string words = ModuleWords(module);
    const TExtraction second = Extract(folder, source, module);
    ASSERT_TRUE(second.Result) << second.Warnings;
    EXPECT_EQ(second.Output, first.Output);
    EXPECT_EQ(ModuleWords(module), words);

    const TExtraction again = Extract(folder, first.Output, module);
    ASSERT_TRUE(again.Result) << again.Warnings;
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count(again.Output, "procedure MLTranslateTypedConstants;"), 1u) << again.Output;
    EXPECT_EQ(count(again.Output, "You need to call this function"), 1u) << again.Output;
    EXPECT_EQ(count(again.Output, "GetText"), count(first.Output, "GetText"));
    EXPECT_EQ(ModuleWords(module), words);
    EXPECT_EQ(Extract(folder, again.Output, module).Output, again.Output);
}

TEST(StringExtraction, KeysComeFromTheExistingModule) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string module = folder / "DMPStrings.dfm";
    WriteModule(module, {"@3", "Known text", "@7", "It''s known", "@Named", "Other"});
    const std::string source =
        "program P;\n\nbegin\n  WriteLn('KNOWN TEXT', 'it''s KNOWN', 'New text', 'Newer');\nend.\n";
    const TExtraction run = Extract(folder, source, module);
    ASSERT_TRUE(run.Result) << run.Warnings;
    EXPECT_EQ(run.Output,
              "program P;\n\nuses\n  DMPStrings;\n\nbegin\n"
              "  WriteLn(MPStrings.ML1.GetText ('@3'), MPStrings.ML1.GetText ('@7'),\n"
              "  MPStrings.ML1.GetText ('@8'), MPStrings.ML1.GetText ('@9'))\nend.\n");
    EXPECT_EQ(ModuleWords(module),
              "@3=Known text\n@7=It's known\n@Named=Other\n@8=New text\n@9=Newer\n");
    // The further language of a known key stays; a new key waits for its translation.
    const TLanguageModule written = TLanguageModule::Read(module);
    EXPECT_EQ(written.Words()[1].Texts[1], "German");
    EXPECT_EQ(written.Words()[3].Texts[1], "?");
}

TEST(StringExtraction, NumberedKeysContinueAfterTheModulesKeys) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string module = folder / "DMPStrings.dfm";
    std::vector<std::string> words;
    for (int i = 0; i < 10; ++i) {
        words.push_back('@' + std::to_string(i));
        words.push_back(std::to_string(i) + " text");
    }
    WriteModule(module, words);
    const TExtraction run =
        Extract(folder, "program P;\n\nbegin\n  WriteLn('Eleventh');\nend.\n", module);
    ASSERT_TRUE(run.Result) << run.Warnings;
    EXPECT_NE(run.Output.find("GetText ('@10')"), std::string::npos) << run.Output;
}

// The options choose the keys (numbered or made from the text) and which
// literals are worth a key.
TEST(StringExtraction, OptionsChooseKeysAndLiterals) {
    const struct {
        const char* name;
        const char* statement;
        TEngineSetup setup;
        const char* call;   // written in place of the first literal
        const char* words;  // the module's keys and texts
    } cases[] = {
        {"keys from the text", "WriteLn('It''s'#9'mine');",
         [](TPasPPrint& engine) { engine.Options.GenerateStringConstants = true; },
         "GetText ('@It''s'#9'mine')", "@It's\tmine=It's\tmine\n"},
        {"every literal", "WriteLn('x', '*.!');",
         [](TPasPPrint& engine) { engine.Options.ScanSkipEmpty = true; }, "GetText ('@0')",
         "@0=x\n@1=*.!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        TScopedDictionary dictionary;
        const std::string module = folder / "DMPStrings.dfm";
        const TExtraction run =
            Extract(folder, "program P;\n\nbegin\n  " + std::string(c.statement) + "\nend.\n",
                    module, c.setup);
        ASSERT_TRUE(run.Result) << run.Warnings;
        EXPECT_NE(run.Output.find(c.call), std::string::npos) << run.Output;
        EXPECT_EQ(ModuleWords(module), c.words);
    }
}

// The module's unit goes first into the first uses clause, once.
TEST(StringExtraction, UsesClauseNamesTheModuleOnce) {
    const struct {
        const char* name;
        std::string input;
        std::string expected;  // the uses clause as written
    } cases[] = {
        {"existing clause", "unit U;\n\ninterface\n\nuses\n  SysUtils;\n\nimplementation\n\nend.\n",
         "uses\n  DMSStrings, SysUtils;\n"},
        {"named already",
         "unit U;\n\ninterface\n\nuses\n  dmsstrings, SysUtils;\n\nimplementation\n\nend.\n",
         "uses\n  DMSStrings, SysUtils;\n"},
        {"no clause", "unit U;\n\ninterface\n\nimplementation\n\nend.\n",
         "implementation\n\nuses\n  DMSStrings;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder folder;
        TScopedDictionary dictionary;
        const TExtraction run = Extract(
            folder, c.input, folder / "DMSStrings.dfm",
            [&](TPasPPrint& engine) { engine.StringsModuleFile = engine.SharedStringsModule; });
        ASSERT_TRUE(run.Result) << run.Warnings;
        EXPECT_NE(run.Output.find(c.expected), std::string::npos) << run.Output;
        // The shared module's class carries the number 2.
        EXPECT_NE(ReadTextFile(folder / "DMSStrings.pas").find("  MSStrings : TDataModule2;"),
                  std::string::npos);
    }
}

TEST(StringExtraction, FailedParseWritesNoModule) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string module = folder / "DMPStrings.dfm";
    const TExtraction run =
        Extract(folder, "program P;\n\nbegin\n  WriteLn('Some text' +;\nend.\n", module);
    EXPECT_FALSE(run.Result);
    EXPECT_FALSE(FileExists(module));
    EXPECT_FALSE(FileExists(folder / "DMPStrings.txt"));
    EXPECT_FALSE(FileExists(folder / "DMPStrings.pas"));
}

TEST(StringExtraction, BrokenModuleIsReportedAndKept) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    const std::string module = folder / "DMPStrings.dfm";
    const std::string broken = "object DataModule1: TDataModule1\n  object ML1: TMultiLang\n";
    WriteTextFile(module, broken);
    const std::string source = "program P;\n\nbegin\n  WriteLn('Some text');\nend.\n";
    try {
        Extract(folder, source, module);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("The language data module " + module))
            << error.what();
    }
    EXPECT_EQ(ReadTextFile(module), broken);
    EXPECT_EQ(ReadTextFile(folder / "src/unit1.pas"), source);
    EXPECT_FALSE(FileExists(ResultsDir + "unit1.pas"));
}

// Texts of every kind come back from the written module as they went in.
TEST(StringExtraction, ModuleTextsRoundTrip) {
    TTempFolder folder;
    const std::vector<std::string> texts = {"plain",
                                            "It's",
                                            "''",
                                            "tab\there",
                                            "line\r\nbreak",
                                            "\x01start",
                                            "end\x1F",
                                            "Gr\xC3\xBC\xC3\x9F"
                                            "e",
                                            std::string(300, 'w'),
                                            "#13 stays text",
                                            "+ and ^M too"};
    TLanguageModule module;
    for (std::size_t i = 0; i < texts.size(); ++i)
        module.Add('@' + std::to_string(i), texts[i]);
    module.Write(folder / "DMPStrings.dfm", 1, "MPStrings");
    const TLanguageModule read = TLanguageModule::Read(folder / "DMPStrings.dfm");
    ASSERT_EQ(read.Words().size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(read.Words()[i].Texts.front(), texts[i]) << i;
    // The text form reads back the same.
    EXPECT_EQ(TLanguageModule::Read(folder / "DMPStrings.txt").Words().size(), texts.size());
}

TEST(StringExtraction, PascalStringText) {
    const struct {
        const char* literal;
        std::string text;
    } cases[] = {
        {"'abc'", "abc"},           {"'It''s'", "It's"},  {"''''", "'"},
        {"'a'#13#10'b'", "a\r\nb"}, {"#$41#66", "AB"},    {"^M^j", "\r\n"},
        {"#8364", "\xE2\x82\xAC"},  {"'x'^I'y'", "x\ty"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PascalStringText(c.literal), c.text) << c.literal;
}

}  // namespace
