// The symbol tree through the engine: units parsed from real files write
// their symbol files, later units read them, and the scope check gives its
// result lines.

#include <gtest/gtest.h>

#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/symbols/SymbolFile.h"
#include "engine/symbols/SymbolReports.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// The base unit: its interface declares TBase with a virtual Run and the variable Shared, the two
// names that B overrides and shadows; its symbol file is what the checks of B and D read.
const char* const kUnitA =
    "unit A;\n\ninterface\n\ntype\n  TBase = class\n    procedure Run; virtual;\n  end;\n\n"
    "var\n  Shared: Integer;\n\nimplementation\n\nprocedure TBase.Run;\nbegin\nend;\n\nend.\n";
// A unit whose only declaration is a constant nobody uses, so naming it in B's uses clause gives
// the never-referenced warning.
const char* const kUnitC =
    "unit C;\n\ninterface\n\nconst\n  Unused = 1;\n\nimplementation\n\nend.\n";
// Uses A (its class and, shadowed, its variable) and C (nothing of it).
const char* const kUnitB =
    "unit B;\n\ninterface\n\nuses\n  A, C, SysUtils;\n\ntype\n  TDerived = class(TBase)\n"
    "    procedure Run; override;\n  end;\n\nvar\n  Counter: Integer;\n\nimplementation\n\n"
    "procedure TDerived.Run;\nvar\n  Shared: Integer;\nbegin\n  Counter := Shared;\nend;\n\nend.\n";
// Uses A's variable from a routine, and its own declarations from the unit's
// main block; a handler's Sender is used only inside a with.
const char* const kCleanUnit =
    "unit D;\n\ninterface\n\nuses\n  A;\n\nvar\n  Total: Integer;\n\nimplementation\n\n"
    "procedure Add;\nbegin\n  Total := Total + Shared;\nend;\n\n"
    "procedure Click(Sender: TObject);\nvar\n  Item: TBase;\nbegin\n  with Item do\n"
    "    if Sender = nil then\n      Run;\nend;\n\nbegin\n  Total := 0;\n  Add;\n  "
    "Click(nil);\nend.\n";
// Parameter lists of procedural types that name what the scope around them
// declares too (the unit's Value, the routine's Count), and a type used only
// in such a list at the unit's level.
const char* const kProceduralUnit =
    "unit E;\n\ninterface\n\ntype\n  TSize = Integer;\n  TProc = procedure(Value: Integer);\n\n"
    "var\n  Handler: procedure(Value: Integer; Size: TSize);\n  Value: Integer;\n\n"
    "implementation\n\nprocedure Run;\nvar\n  Local: function(Count: Integer): Integer;\n"
    "  Count: Integer;\nbegin\n  Count := 0;\n  Local := nil;\n  if Assigned(Local) then\n"
    "    Count := Local(Count);\nend;\n\nbegin\n  Value := 0;\n  Handler := nil;\n  Run;\n"
    "end.\n";

// Every identifier of `block` and of its subtree, as "name:type".
void CollectIdentifiers(const TSymbolBlock& block, std::vector<std::string>& names) {
    // A block's own identifiers come before those of its children, depth first, so an expected
    // list follows declaration order from the root down.
    for (std::size_t i = 0; i < block.Identifiers.Count(); ++i)
        names.push_back(block.Identifiers[i].Name.String() + ":" +
                        block.Identifiers[i].TypeName.String());
    for (const auto& child : block.Children)
        CollectIdentifiers(*child, names);
}

// Each test gets its own temporary folder as the scanner's root, its own dictionary and message
// sink, and keeps the engine of its latest Run alive so a reference that Run returned stays valid
// until the next call.
class ScopeCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitScannerGlobals(Folder.Path());
        // ExcludeUnits is shared state, so it is saved here and restored in TearDown; with
        // SysUtils listed, the expected result lines hold nothing about B's use of SysUtils.
        SavedExcluded = ExcludeUnits;
        ExcludeUnits = " sysutils ";
    }
    void TearDown() override { ExcludeUnits = SavedExcluded; }

    std::string Write(const std::string& name, const char* text) {
        WriteTextFile(Folder / name, text);
        return Folder / name;
    }

    // One parse of `file` with `action` and the anomaly checks `anomalies`, in
    // place or into the results folder.
    TPasPPrint& Run(const std::string& file, TIA action = tia_checkscope,
                    std::initializer_list<int> anomalies = {0, 1, 4, 5}, bool inPlace = true) {
        // Replacing Engine destroys the previous engine, so a reference from an earlier Run must
        // not be used after this call.
        Engine = std::make_unique<TPasPPrint>();
        UseMainEngineLayout(*Engine, Warnings);
        // True writes the output and the .wks symbol file beside the source; false sends them into
        // the results folder, which the results-folder test depends on.
        Engine->Options.OverwritePAS = inPlace;
        Engine->InstrumentAction = action;
        // Each number switches on one anomaly check by its bit position; the dataset test passes
        // {0} alone.
        for (const int element : anomalies)
            Engine->Anomalies.set(static_cast<std::size_t>(element));
        Engine->SetFileName(file);
        // A failed parse is reported together with the warnings gathered so far, but the engine is
        // still returned so the test can go on to inspect it.
        EXPECT_TRUE(Engine->ParserExecute()) << file << "\n" << Warnings.AllText();
        return *Engine;
    }

    // The number (from 1) of the line of `file` that holds `text`.
    static int LineOf(const std::string& file, const std::string& text) {
        const std::string content = ReadTextFile(file);
        const std::size_t at = content.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        return 1 + static_cast<int>(std::count(content.begin(), content.begin() + at, '\n'));
    }

    TTempFolder Folder;
    TRecordingWarningList Warnings;
    TScopedMessageSink Messages;
    // Names are written as the dictionary spells them: an earlier test's
    // spelling of "a" must not decide this test's symbol files.
    TScopedDictionary Dictionary;
    std::unique_ptr<TPasPPrint> Engine;
    std::string SavedExcluded;
};

}  // namespace

TEST_F(ScopeCheckTest, AParsedUnitWritesItsInterfaceAsSymbolFile) {
    const std::string a = Write("a.pas", kUnitA);
    Run(a, tia_nothing);
    // The root's kind and name are placeholders; ReadSymbolFile fills them in, as the checks for
    // Unit and "A" show.
    auto read = TSymbolBlock::CreateRoot(TSymbolBlockKind::Unknown, {}, {});
    ASSERT_TRUE(ReadSymbolFile(*read, Folder / "a.wks"));
    ASSERT_EQ(read->Children.size(), 1u);
    const TSymbolBlock& base = *read->Children[0];
    EXPECT_EQ(read->Kind, TSymbolBlockKind::Unit);
    EXPECT_EQ(read->Name, "A");
    ASSERT_EQ(read->Identifiers.Count(), 2u) << "the interface's declarations only";
    EXPECT_EQ(read->Identifiers[0].Name, "TBase");
    EXPECT_EQ(read->Identifiers[0].TypeName, "type");
    EXPECT_EQ(read->Identifiers[1].Name, "Shared");
    EXPECT_EQ(read->Identifiers[1].TypeName, "Integer");
    // The stored line is the declaration's line, 11 for kUnitA.
    EXPECT_EQ(read->Identifiers[1].Line, LineOf(a, "Shared"));
    EXPECT_EQ(base.Kind, TSymbolBlockKind::Type);
    EXPECT_EQ(base.Name, "TBase");
    ASSERT_EQ(base.Identifiers.Count(), 1u);
    EXPECT_EQ(base.Identifiers[0].Name, "Run");
    EXPECT_EQ(base.Identifiers[0].TypeName, "procedure");
    ASSERT_EQ(base.Children.size(), 1u) << "the method heading's scope";
    EXPECT_EQ(base.Children[0]->Name, "Run");
    std::string original;
    // Encoding the tree that was read and comparing it with the file shows that reading and
    // writing are exact inverses for this tree.
    ASSERT_TRUE(EncodeSymbolTree(*read, original));
    EXPECT_EQ(original, ReadTextFile(Folder / "a.wks")) << "written back byte for byte";
}

TEST_F(ScopeCheckTest, EachKindOfFindingGivesItsLines) {
    // A and C are parsed first without any check so that their symbol files exist for B's uses
    // clause; without them B would get "Please parse ... first" lines.
    Run(Write("a.pas", kUnitA), tia_nothing);
    Run(Write("c.pas", kUnitC), tia_nothing);
    const std::string a = Folder / "a.pas";
    const std::string b = Write("b.pas", kUnitB);
    const std::string c = Folder / "c.pas";
    const TPasPPrint& engine = Run(b);
    const std::string inB = " (file " + b + ")";
    // The lines come in groups, each opened by an empty line: Shared declared twice, with both
    // declarations; the override that does not call inherited; the unreferenced unit C; and
    // Counter used only inside B.
    EXPECT_EQ(engine.ScopeResults,
              (std::vector<std::string>{
                  "",
                  b + ", line " + std::to_string(LineOf(b, "  Shared")) +
                      ", identifier \"Shared\" multiple definitions",
                  "  Shared : Integer in line " + std::to_string(LineOf(b, "  Shared")) +
                      ",  proc  TDerived.Run" + inB,
                  "  Shared : Integer in line " + std::to_string(LineOf(a, "Shared")) +
                      ",  unit  A (file " + a + ")",
                  "", b + ", line " + std::to_string(LineOf(b, "procedure TDerived.Run")) + ",",
                  "   TDerived.Run does not call inherited.", "",
                  "Warning: Unit \"" + c + "\" is never referenced (in line " +
                      std::to_string(LineOf(b, "A, C")) + ", file " + b + ")",
                  "", "\"Counter\" used locally only.",
                  "  Counter : Integer in line " + std::to_string(LineOf(b, "Counter:")) +
                      ", unit B" + inB}))
        << Warnings.AllText();
    // None of these findings goes through the message sink.
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(ScopeCheckTest, ParametersOfProceduralTypesAreDeclaredInAScopeOfTheirOwn) {
    const std::string e = Write("e.pas", kProceduralUnit);
    const TPasPPrint& engine = Run(e);
    // E's own Value and Run's Count reappear as parameter names of procedural types; an empty
    // result shows those parameters live in scopes of their own.
    EXPECT_EQ(engine.ScopeResults, std::vector<std::string>{})
        << "no name declared twice, no type used locally only";
    auto read = TSymbolBlock::CreateRoot(TSymbolBlockKind::Unknown, {}, {});
    ASSERT_TRUE(ReadSymbolFile(*read, Folder / "e.wks"));
    std::vector<std::string> names;
    CollectIdentifiers(*read, names);
    // Handler's type is recorded as "procedure(...)", so the parameters of a procedural type leave
    // no identifiers of their own in the tree.
    EXPECT_EQ(names, (std::vector<std::string>{"TSize:type", "TProc:type", "Handler:procedure(...)",
                                               "Value:Integer"}))
        << "the interface's declarations, no parameter of a procedural type";
}

TEST_F(ScopeCheckTest, AUsedUnitWithoutSymbolFileIsToBeParsedFirst) {
    // a.pas is only written, never parsed, so it has no symbol file.
    Write("a.pas", kUnitA);
    Run(Write("c.pas", kUnitC), tia_nothing);
    const std::string b = Write("b.pas", kUnitB);
    const TPasPPrint& engine = Run(b);
    const std::string expected = "Please parse \"" + Folder / "a.pas" + "\" first. (in line " +
                                 std::to_string(LineOf(b, "A, C")) + ", file " + b + ")";
    EXPECT_NE(std::find(engine.ScopeResults.begin(), engine.ScopeResults.end(), expected),
              engine.ScopeResults.end());
    EXPECT_EQ(std::count(engine.ScopeResults.begin(), engine.ScopeResults.end(),
                         "  Shared : Integer in line " + std::to_string(LineOf(b, "  Shared")) +
                             ",  proc  TDerived.Run (file " + b + ")"),
              0)
        << "without A's symbols the local variable shadows nothing";
}

TEST_F(ScopeCheckTest, ACleanUnitGivesNoLines) {
    Run(Write("a.pas", kUnitA), tia_nothing);
    const TPasPPrint& engine = Run(Write("d.pas", kCleanUnit));
    EXPECT_EQ(engine.ScopeResults, std::vector<std::string>{});
}

TEST_F(ScopeCheckTest, AUsedUnitFormattedIntoTheResultsFolderIsReadFromThere) {
    // Formatting into the results folder leaves no a.wks beside the source, yet D's check still
    // finds A's symbols and gives no lines.
    Run(Write("a.pas", kUnitA), tia_nothing, {}, false);
    ASSERT_FALSE(FileExists(Folder / "a.wks"));
    const TPasPPrint& engine = Run(Write("d.pas", kCleanUnit));
    EXPECT_EQ(engine.ScopeResults, std::vector<std::string>{});
}

TEST_F(ScopeCheckTest, ReferencesOfAnEarlierParseDoNotCount) {
    Run(Write("a.pas", kUnitA), tia_nothing);
    // D's references to A belong to this earlier parse only.
    Run(Write("d.pas", kCleanUnit));  // references a.pas
    const std::string e =
        Write("e.pas", "unit E;\n\ninterface\n\nuses\n  A;\n\nimplementation\n\nend.\n");
    const TPasPPrint& engine = Run(e);
    // An empty line that opens the group, then the warning that A is never referenced: the
    // references D made earlier do not carry over to this parse.
    ASSERT_EQ(engine.ScopeResults.size(), 2u);
    EXPECT_TRUE(engine.ScopeResults[1].starts_with("Warning: Unit \"" + Folder / "a.pas"));
}

TEST_F(ScopeCheckTest, AnActiveDatasetInTheFormFileGoesToTheErrorList) {
    const std::string b = Write("b.pas", kUnitB);
    // Active = True sits on the form file's third line, which is the 3 in the expected warning.
    WriteTextFile(Folder / "b.dfm",
                  "object Form1: TForm1\n  object Query1: TQuery\n    Active = True\n  end\nend\n");
    // With tia_dbreport and only check 0, the active dataset is reported through the warning list
    // as file, line and component, not among the scope results.
    const TPasPPrint& engine = Run(b, tia_dbreport, {0});
    EXPECT_EQ(engine.ScopeResults, std::vector<std::string>{});
    ASSERT_EQ(Warnings.Lines.size(), 1u) << Warnings.AllText();
    EXPECT_EQ(Warnings.Lines[0].first, Folder / "b.dfm" + ", 3: Query1: TQuery is active");
}
