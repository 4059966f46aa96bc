// The compiler as the oracle of assembler bodies, where the token oracle is
// blind: formatting changes only blanks there, and a blank in the wrong place
// ("7 FFFH", ". byte") is a different program or none. Units with asm blocks
// are compiled by fpc before and after formatting, under the default options
// and under be_remove with empty statements kept (identifiers keep their
// letter case: names reach the object file), and must give the same object
// code: the contents of every section, the relocations and the symbols.
//
// The units: the fixtures of this folder (Intel and AT&T assembler, in
// branches that the formatter's default symbols leave out and in those it
// reads, "@@" and ".L" labels, ".byte") and the units of the Free Pascal
// sources (packages and run-time library) whose text, or an include file
// beside them, holds an asm block and which compile as they stand with the
// installed units: in Delphi mode, or else in the compiler's own (their mode
// directives rule). Of the 3.2.2 sources on x86_64 Linux, 40 do (the
// whole test took under five minutes on a busy machine); most others are
// written for other systems. The sources are only read:
// copies, outputs and compiled files go to a temporary folder. Compiling runs
// in parallel, one worker per processor.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerCorpus.h"
#include "engine/tests/support/CompilerRuns.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(WK_ENGINE_FIXTURES) + "/assembler";
// The modes tried on a unit as it stands; the first that compiles it is
// used after formatting too.
const std::array<std::string, 2> kModes = {"-Mdelphi", ""};

struct TOptionSet {
    const char* Name;
    void (*Apply)(TEngineOptions&);
};
const std::array<TOptionSet, 2> kSets = {{
    {"defaults", [](TEngineOptions&) {}},
    {"be_remove with empty statements kept",
     [](TEngineOptions& options) {
         options.BeginEnd_Style = be_remove;
         options.EmptyStatements = false;
     }},
}};

// An asm block: the word "asm" where a statement or a routine body begins.
bool HoldsAsmBlock(const std::string& text) {
    static const std::regex asmBlock(R"((^|[\s;])asm(\s|$))",
                                     std::regex::icase | std::regex::multiline);
    return std::regex_search(text, asmBlock);
}

// The files that `text` includes ("{$I name}", "{$INCLUDE name}") found in `folder`.
std::vector<std::string> IncludedFiles(const std::string& text, const std::string& folder) {
    static const std::regex include(R"(\{\$i(nclude)?\s+([^}\s]+)\s*\})", std::regex::icase);
    std::vector<std::string> files;
    for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
        std::error_code error;
        const fs::path file = fs::path(folder) / (*it)[2].str();
        if (fs::is_regular_file(file, error)) files.push_back(file.string());
    }
    return files;
}

// Units of the Free Pascal sources with an asm block of their own or in an
// include file beside them; tests, examples and demos are programs' helpers.
std::vector<std::string> CandidateUnits(const std::string& root) {
    std::vector<std::string> units;
    for (const char* part : {"packages", "rtl"}) {
        for (const std::string& file : ListPascalSources(root + "/" + part)) {
            const std::string relative = LowerCase(fs::relative(file, root).string());
            const std::string extension = fs::path(relative).extension().string();
            if ((extension != ".pas" && extension != ".pp") ||
                relative.find("/test") != std::string::npos ||
                relative.find("/example") != std::string::npos ||
                relative.find("/demo") != std::string::npos)
                continue;
            const std::string text = ReadTextFile(file);
            static const std::regex unitHeading(R"(^\s*unit\s)",
                                                std::regex::icase | std::regex::multiline);
            if (!std::regex_search(text, unitHeading)) continue;
            bool withAsm = HoldsAsmBlock(text);
            for (const std::string& included :
                 IncludedFiles(text, fs::path(file).parent_path().string()))
                withAsm = withAsm || HoldsAsmBlock(ReadTextFile(included));
            if (withAsm) units.push_back(file);
        }
    }
    return units;
}

// The object file that fpc writes for `source` in `folder`.
std::string ObjectFileOf(const std::string& folder, const std::string& source) {
    const std::string stem = fs::path(source).stem().string();
    const std::string lower = folder + "/" + LowerCase(stem) + ".o";
    return fs::exists(lower) ? lower : folder + "/" + stem + ".o";
}

// What the object file holds for the program: the contents of its sections
// (fpc writes no debug information unless asked), relocations and symbols,
// without objdump's line that names the file.
std::string ObjectCode(const std::string& objectFile) {
    const std::string dump = objectFile + ".dump";
    if (!Succeeds("objdump -s -r -t " + Quoted(objectFile) + " > " + Quoted(dump) + " 2>&1"))
        return {};
    std::string text = ReadTextFile(dump);
    const std::size_t named = text.find("file format");
    if (named != std::string::npos) text.erase(0, text.find('\n', named));
    return text;
}

// The first line where two dumps differ, for the failure message.
std::string FirstDifference(const std::string& before, const std::string& after) {
    std::size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    const auto lineAround = [at](const std::string& text) {
        const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        return text.substr(from, text.find('\n', from) - from);
    };
    return "before: " + lineAround(before) + "\nafter:  " + lineAround(after);
}

struct TUnit {
    std::string Source;
    std::string Work;  // its temporary folder
    bool Fixture = false;
    int Mode = -1;  // the index in kModes of the mode that compiles it as it stands
    std::string Code;
    std::array<std::string, kSets.size()> Formatted;  // output files; empty when not formatted
    std::array<std::string, kSets.size()> Warnings;
    std::array<bool, kSets.size()> CompilesFormatted{};
    std::array<std::string, kSets.size()> CodeFormatted;
};

TEST(AssemblerObjectCode, StaysTheSameAfterFormatting) {
    if (!Succeeds("fpc -iV > /dev/null 2>&1")) GTEST_SKIP() << "fpc is not installed.";
    if (!Succeeds("objdump --version > /dev/null 2>&1"))
        GTEST_SKIP() << "objdump (binutils) is not installed.";
    TTempFolder folder;
    std::vector<TUnit> units;
    for (const char* fixture : {"asmintel.pas", "asmatt.pas"}) {
        TUnit& unit = units.emplace_back();
        unit.Source = kFixtures + "/" + fixture;
        unit.Fixture = true;
    }
    const std::string root = FpcSourceRoot();
    if (root.empty())
        std::printf("No Free Pascal sources (fpc-source or WK_FPC_SOURCE): the fixtures only.\n");
    else
        for (const std::string& source : CandidateUnits(root))
            units.emplace_back().Source = source;
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i].Work = folder / std::to_string(i);

    ForEachInParallel(units.size(), [&](std::size_t i) {
        TUnit& unit = units[i];
        const std::string sourceFolder = fs::path(unit.Source).parent_path().string();
        // A unit's own mode directive rules whatever the command line says.
        static const std::regex modeDirective(R"(\{\$mode\s)", std::regex::icase);
        const std::size_t modes =
            std::regex_search(ReadTextFile(unit.Source), modeDirective) ? 1 : kModes.size();
        for (std::size_t mode = 0; mode < modes && unit.Mode < 0; ++mode) {
            const std::string built = unit.Work + "/original" + std::to_string(mode);
            if (!CompilesWithFpc(unit.Source, sourceFolder, built, kModes[mode])) continue;
            unit.Mode = static_cast<int>(mode);
            unit.Code = ObjectCode(ObjectFileOf(built, unit.Source));
        }
    });
    for (const TUnit& unit : units) {
        if (unit.Fixture) {
            ASSERT_GE(unit.Mode, 0) << unit.Source << " does not compile as it stands";
        }
    }

    for (TUnit& unit : units) {
        if (unit.Mode < 0) continue;
        for (std::size_t set = 0; set < kSets.size(); ++set) {
            TScopedDictionary dictionary;
            const TScopedValue<std::string> libPath(LibPath, std::string());
            InitScannerGlobals(unit.Work + "/set" + std::to_string(set) + "/");
            TPasPPrint engine;
            TRecordingWarningList warnings;
            engine.WarningListbox = &warnings;
            kSets[set].Apply(engine.Options);
            engine.Options.RenameIds = false;
            engine.SetFileName(unit.Source);
            if (engine.ParserExecute()) unit.Formatted[set] = engine.OutFile;
            unit.Warnings[set] = warnings.AllText();
        }
    }

    ForEachInParallel(units.size(), [&](std::size_t i) {
        TUnit& unit = units[i];
        if (unit.Mode < 0) return;
        const std::string sourceFolder = fs::path(unit.Source).parent_path().string();
        for (std::size_t set = 0; set < kSets.size(); ++set) {
            if (unit.Formatted[set].empty()) continue;
            const std::string built = unit.Work + "/built" + std::to_string(set);
            unit.CompilesFormatted[set] =
                CompilesWithFpc(unit.Formatted[set], sourceFolder, built, kModes[unit.Mode]);
            if (unit.CompilesFormatted[set])
                unit.CodeFormatted[set] = ObjectCode(ObjectFileOf(built, unit.Formatted[set]));
        }
    });

    std::size_t corpusUnits = 0;
    for (const TUnit& unit : units) {
        if (unit.Mode < 0) continue;
        corpusUnits += !unit.Fixture;
        EXPECT_FALSE(unit.Code.empty()) << unit.Source << ": no object code read";
        for (std::size_t set = 0; set < kSets.size(); ++set) {
            const std::string under = std::string(" under ") + kSets[set].Name;
            // The fixtures must format; a unit of the sources may hold what
            // the grammar refuses (its warnings say what).
            if (unit.Formatted[set].empty()) {
                EXPECT_FALSE(unit.Fixture) << unit.Source << " does not format" << under << "\n"
                                           << unit.Warnings[set];
                continue;
            }
            EXPECT_TRUE(unit.CompilesFormatted[set])
                << unit.Source << " no longer compiles after formatting" << under;
            if (!unit.CompilesFormatted[set]) continue;
            EXPECT_TRUE(unit.CodeFormatted[set] == unit.Code)
                << unit.Source << " compiles to other object code after formatting" << under << "\n"
                << FirstDifference(unit.Code, unit.CodeFormatted[set]);
        }
    }
    std::printf(
        "%zu units of the sources with asm blocks compile as they stand and were compared\n",
        corpusUnits);
}

}  // namespace
