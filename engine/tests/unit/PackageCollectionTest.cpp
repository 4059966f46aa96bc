// Collecting units for the unit combiner (tia_package) through the real
// grammar: each part's text goes to its own collection, uses clauses leave
// the parts for the two unit lists, and nothing is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/Utilities.h"
#include "engine/tests/support/EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

// Parses each (name, text) unit under tia_package into one collection.
TCombinedSections Collect(const std::vector<std::pair<std::string, std::string>>& units,
                          std::vector<std::string>* filesAfter = nullptr) {
    // Each call gets a fresh temporary folder and dictionary, and the scanner globals point at
    // that folder before any engine is built, so units given in one call share only the collection
    // they fill.
    TTempFolder folder;
    TScopedDictionary dictionary;
    InitScannerGlobals(folder.Path());
    TCombinedSections sections;
    // Units are parsed in the order given. The test below lists b.pas before a.pas, and that order
    // is what lets a's interface uses clause pull a name out of the implementation list built from
    // b.
    for (const auto& [name, text] : units) {
        const std::string source = folder / ("src/" + name);
        WriteTextFile(source, text);
        TRecordingWarningList warnings;
        TPasPPrint engine;
        UseMainEngineLayout(engine, warnings);
        // With tia_package and PackageSections set, each engine appends its unit's parts to the
        // one shared collection instead of producing formatted output.
        engine.InstrumentAction = tia_package;
        engine.PackageSections = &sections;
        engine.SetFileName(source);
        // A collecting parse returns false even when it succeeds, so success is judged by
        // ErrorCount, and the recorded warnings are printed when it is not zero.
        EXPECT_FALSE(engine.ParserExecute()) << "collecting never reports a written file";
        EXPECT_EQ(engine.ErrorCount(), 0) << warnings.AllText();
    }
    // The interface's symbol file is written as in every parse.
    if (filesAfter) {
        // Files ending in .wks are skipped, so the list holds only what the test itself wrote
        // under src.
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
            if (entry.is_regular_file() && entry.path().extension() != ".wks")
                filesAfter->push_back(entry.path().filename().string());
        std::sort(filesAfter->begin(), filesAfter->end());
    }
    return sections;
}

}  // namespace

TEST(PackageCollection, SplitsEachUnitIntoItsFourParts) {
    std::vector<std::string> files;
    const TCombinedSections sections = Collect(
        {{"b.pas",
          "unit b;\ninterface\nuses SysUtils;\nconst Factor = 1;\nimplementation\nuses Math, "
          "Classes;\nvar Calls: Integer;\nprocedure "
          "Q;\nbegin\nInc(Calls);\nend;\ninitialization\nQ;\nfinalization\nQ; // last\nend.\n"},
         {"a.pas",
          "unit a;\ninterface\nuses Classes;\ntype TA = class end;\nimplementation\n"
          "uses SysUtils;\nprocedure P;\nbegin\nend;\nbegin\nP;\nend.\n"}},
        &files);
    // Only the two sources remain, which shows the collection pass wrote no formatted output.
    EXPECT_EQ(files, (std::vector<std::string>{"a.pas", "b.pas"})) << "nothing is written";
    EXPECT_EQ(TrimmedLines(sections.Interface),
              "const\n  Factor = 1;\ntype\n  TA = class\n  end;\n");
    EXPECT_EQ(TrimmedLines(sections.Implementation),
              "var\n  Calls: Integer;\n\nprocedure Q;\nbegin\n  Inc(Calls)\nend;\n"
              "procedure P;\nbegin\nend;\n");
    // Statements are joined in parse order. Q comes from b's initialization part, then P from a's
    // main begin block, which is collected as initialization.
    EXPECT_EQ(TrimmedLines(sections.Initialization), "  Q;\n  P;\n");
    EXPECT_EQ(TrimmedLines(sections.Finalization), "  Q // last\n;\n")
        << "a statement part ends in a separator also after a line comment";
    // Unit names are stored lowercased in sets, so a name used by both units appears once.
    // Classes, used in b's implementation, is in the interface list because a's interface uses it.
    // SysUtils, used by a's implementation, is already in the interface list through b.
    EXPECT_EQ(sections.InterfaceUnits, (std::set<std::string>{"classes", "sysutils"}));
    EXPECT_EQ(sections.ImplementationUnits, (std::set<std::string>{"math"}))
        << "a unit the interface of a later unit uses moves to the interface list";
}
