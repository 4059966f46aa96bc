// The call-graph data and its ".cg" file: counting and spelling of routines
// and calls, make dates, dropping a unit's entries, the file's exact bytes
// (held against a writer of the test's own), damaged files, and the session's
// open and close with the real engine.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "runs/ProjectManager.h"
#include "views/CallGraph.h"
#include "views/CallGraphDisplay.h"
#include "views/CallGraphFile.h"
#include "views/CallGraphSession.h"
#include "views/CallGraphSink.h"

namespace {

// The test's own little-endian writer: the oracle for the file layout.
struct TBytes {
    // Holds the bytes built so far; each call appends to it, so the chained calls spell a file in
    // write order.
    std::string Data;
    // Writes v as four bytes, lowest first: Int(1) appends 01 00 00 00, and Int(0) four zero
    // bytes.
    TBytes& Int(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Data.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes a string as a four-byte byte count followed by the raw bytes, with no terminator:
    // Str("Log") is 03 00 00 00 then L, o, g. The count is in bytes, so UTF-8 "Grüße" takes 7.
    TBytes& Str(const std::string& s) {
        Int(static_cast<std::uint32_t>(s.size()));
        Data += s;
        return *this;
    }
};

// Collects the engine's warning lines so tests can count them and look for the file name in them.
class TRecordingWarnings : public IWarningList {
  public:
    void addLine(const std::string& text, int) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// Reads a file as raw bytes, so the encoded call graph can be compared byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes in binary mode so no line-ending translation changes the bytes; the temporary stream is
// flushed and closed at the end of the statement.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Traced: 'a' (97) shifted left once is 194, and 194 xor 'b' (98) is 160. Caller and callee hash
// as one run of bytes, so ("ab", "") gives the same 160.
TEST(CallGraph, CallHashShiftsAndXorsCallerThenCallee) {
    EXPECT_EQ(CallHash("a", "b"), 160);
    EXPECT_EQ(CallHash("ab", ""), 160);
    // Wraps at 32 bits: 40 bytes shift the first one out.
    std::string longName(40, 'x');
    // Reference hash for the 40-byte name: after 32 shifts the first byte's bits have left the
    // 32-bit word.
    std::uint32_t h = 0;
    for (char c : longName)
        h = (h << 1) ^ static_cast<unsigned char>(c);
    EXPECT_EQ(CallHash(longName, ""), static_cast<std::int32_t>(h));
}

TEST(CallGraph, CountsAndSpellings) {
    // Function names are kept once regardless of case, with the first spelling kept, and the class
    // list takes the part before the dot.
    TCallGraph graph;
    graph.AddFunction("ta.run");
    graph.AddFunction("TA.Run");
    EXPECT_EQ(graph.Funcs().Items(), std::vector<std::string>{"ta.run"});
    EXPECT_EQ(graph.Classes().Items(), std::vector<std::string>{"ta"});

    // Entries match on caller and callee but not on file: the b.pas call adds to the a.pas entry,
    // which keeps the first file. A callee differing only in case ("log") makes a second entry.
    graph.AddCall("/p/a.pas", "TA.Run", "Log");
    graph.AddCall("/p/a.pas", "TA.Run", "Log");
    graph.AddCall("/p/b.pas", "TA.Run", "Log");
    graph.AddCall("/p/a.pas", "TA.Run", "log");
    ASSERT_EQ(graph.Entries().size(), 2u);
    EXPECT_EQ(graph.Entries()[0].CallCount, 3);
    EXPECT_EQ(graph.Entries()[0].FullFileName(), "/p/a.pas");
    EXPECT_EQ(graph.Entries()[0].FileName, "a.pas");
    EXPECT_EQ(graph.Entries()[1].Callee, "log");
    EXPECT_EQ(graph.Funcs().Count(), 1u);  // the caller is listed once in any spelling

    // A name that starts with a space is ignored, whether it is a function, a caller or a callee:
    // the counts stay at 1 and 2.
    graph.AddFunction(" blank");
    graph.AddCall("/p/a.pas", " blank", "x");
    graph.AddCall("/p/a.pas", "x", " blank");
    EXPECT_EQ(graph.Funcs().Count(), 1u);
    EXPECT_EQ(graph.Entries().size(), 2u);
}

TEST(CallGraph, MakeDatesKeyedByLowerCaseNameWithoutFolder) {
    TCallGraph graph;
    // A file with no stored date gives 0.
    EXPECT_EQ(graph.GetMakeDate("/nowhere/never.pas"), 0);
    // The key is the lower-case name with its folder removed, so a file of the same name in
    // another folder shares the date. A backslash folder is stripped as well, and setting the date
    // again overwrites it rather than adding a key.
    graph.SetMakeDate("/one/Unit1.PAS", 77);
    EXPECT_EQ(graph.GetMakeDate("/two/unit1.pas"), 77);
    graph.SetMakeDate("C:\\dos\\UNIT1.pas", 78);
    EXPECT_EQ(graph.MakeDates().size(), 1u);
    EXPECT_EQ(graph.GetMakeDate("unit1.pas"), 78);
}

TEST(CallGraph, ResetDropsOwnAndResultsFolderEntries) {
    QTemporaryDir results;
    // ResultsDir is a global, so it is restored before any ASSERT can return early and leave other
    // tests pointing at the temporary folder.
    const std::string saved = ResultsDir;
    ResultsDir = results.path().toStdString() + "/";
    TCallGraph graph;
    graph.AddCall("/src/./u.pas", "A", "B");
    graph.AddCall(ResultsDir + "U.pas", "A", "C");
    graph.AddCall("/src/v.pas", "A", "D");
    // The path is normalised before matching, so "/src/sub/../u.pas" drops the "/src/./u.pas"
    // entry. The same-named "U.pas" in the results folder also goes, despite the case difference.
    graph.ResetInformationForFile("/src/sub/../u.pas");
    ResultsDir = saved;
    ASSERT_EQ(graph.Entries().size(), 1u);
    EXPECT_EQ(graph.Entries()[0].Callee, "D");
    // The pair index follows: a new call of a dropped pair is a new entry.
    graph.AddCall("/src/u.pas", "A", "B");
    EXPECT_EQ(graph.Entries().size(), 2u);
    EXPECT_EQ(graph.Entries()[1].CallCount, 1);
}

// Drops that outnumber the rest close the list up during a build: later calls
// must still count on the right entries and later resets drop the right ones.
TEST(CallGraph, CountsAndResetsStayRightAfterTheListClosesUp) {
    // Ten entries, two per file, each caller named after its file so every line of the result can
    // be checked.
    TCallGraph graph;
    for (const char* file : {"/p/a.pas", "/p/b.pas", "/p/c.pas", "/p/e.pas", "rel/d.pas"})
        for (const char* callee : {"X", "Y"})
            graph.AddCall(file, std::string("In_") + file, callee);
    // After three resets six of the ten entries are gone. The upper-case "/P/C.pas" still matches
    // "/p/c.pas".
    graph.ResetInformationForFile("/p/a.pas");
    graph.ResetInformationForFile("/p/./b.pas");
    graph.ResetInformationForFile("/P/C.pas");  // more than half gone now
    // Counts on the e.pas Y entry, which must now be 2, and appends a fresh a.pas X entry with
    // count 1.
    graph.AddCall("/p/e.pas", "In_/p/e.pas", "Y");
    graph.AddCall("/p/a.pas", "In_/p/a.pas", "X");  // dropped pair: a new entry
    graph.AddCall("rel/d.pas", "In_rel/d.pas", "X");
    // The entry stored under the relative path "rel/d.pas" is dropped when its absolute path is
    // given, so relative names are resolved against the working folder. The d.pas X entry raised
    // to 2 above goes with it.
    graph.ResetInformationForFile(std::filesystem::absolute("rel/d.pas").string());

    std::vector<std::string> seen;
    for (const TCallEntry& entry : graph.Entries())
        seen.push_back(entry.FullFileName() + " " + entry.Caller + ">" + entry.Callee + " " +
                       std::to_string(entry.CallCount));
    // Surviving entries keep their order, and the re-added pair comes last.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"/p/e.pas In_/p/e.pas>X 1", "/p/e.pas In_/p/e.pas>Y 2",
                                        "/p/a.pas In_/p/a.pas>X 1"}));
}

TEST(CallGraphFile, EmptyGraphIsTwelveZeroBytes) {
    // The file holds three counts in turn, make dates, functions and entries, so an empty graph is
    // three zero Ints.
    EXPECT_EQ(EncodeCallGraph(TCallGraph{}), std::string(12, '\0'));
}

TCallGraph SampleGraph() {
    TCallGraph graph;
    graph.SetMakeDate("/p/Main.pas", 0x5A21'6B3C);
    graph.AddFunction("TA.Run");
    graph.AddFunction("Log");
    graph.AddCall("/p/Main.pas", "TA.Run", "Log");
    graph.AddCall("/p/Main.pas", "TA.Run", "Log");
    graph.AddCall("/p/Grüße.pas", "Log", "Write");
    return graph;
}

TEST(CallGraphFile, BytesFollowTheLayoutAndReadBack) {
    const TCallGraph graph = SampleGraph();
    TBytes expected;
    // The date section holds the folder-less lower-case name. Functions come out as Log before
    // TA.Run, not in the order they were added, while each entry keeps its full path and ends in
    // its call count.
    expected.Int(1).Int(0x5A21'6B3C).Str("main.pas");
    expected.Int(2).Str("Log").Str("TA.Run");
    expected.Int(2).Str("/p/Main.pas").Str("TA.Run").Str("Log").Int(2);
    expected.Str("/p/Grüße.pas").Str("Log").Str("Write").Int(1);
    const std::string bytes = EncodeCallGraph(graph);
    EXPECT_EQ(bytes, expected.Data);

    std::string error;
    // The decoder must rebuild everything that is encoded, and must also derive the class list
    // ("TA") from the function names.
    const auto read = DecodeCallGraph(bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(EncodeCallGraph(*read), bytes);
    EXPECT_EQ(read->Classes().Items(), std::vector<std::string>{"TA"});
    EXPECT_TRUE(read->IsProjectRoutine("ta.run"));
}

TEST(CallGraphFile, Latin1StringsAreReadAsUtf8) {
    TBytes file;
    // No dates, one function with bytes that are not valid UTF-8, and no entries. The test expects
    // them read as Latin-1 and turned into UTF-8.
    file.Int(0).Int(1).Str("Gr\xFC\xDF").Int(0);
    std::string error;
    const auto read = DecodeCallGraph(file.Data, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Funcs().Items(), std::vector<std::string>{"Grüß"});
}

TEST(CallGraphFile, EveryTruncationAndImpossibleCountIsRefused) {
    const std::string bytes = EncodeCallGraph(SampleGraph());
    // Every prefix shorter than the whole file must fail and must leave an error text.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        std::string error;
        EXPECT_FALSE(DecodeCallGraph(bytes.substr(0, length), error)) << length;
        EXPECT_FALSE(error.empty());
    }
    for (const std::uint32_t huge : {2'000'000'000u, 0xFFFF'FFFFu}) {
        std::string error;
        // A huge count is refused in each place: as the date count, as the first function name's
        // length (after 0 dates and 1 function), and as the entry count (after 0 dates and 0
        // functions).
        EXPECT_FALSE(DecodeCallGraph(TBytes().Int(huge).Data, error));
        EXPECT_FALSE(DecodeCallGraph(TBytes().Int(0).Int(1).Int(huge).Data, error));
        EXPECT_FALSE(DecodeCallGraph(TBytes().Int(0).Int(0).Int(huge).Data, error));
    }
}

TEST(CallGraphSink, RecordsOnlyUnderTheCallGraphAction) {
    TPasPPrint engine;
    TCallGraph graph;
    TCallGraphSink sink(engine, graph);
    // Four rounds, but only the tia_callgraph round may record, so there is one function and one
    // entry with count 1.
    for (const TIA action : {tia_nothing, tia_instrument, tia_structo, tia_callgraph}) {
        engine.InstrumentAction = action;
        sink.AddFunction("R");
        sink.AddCall("/f.pas", "R", "S");
    }
    EXPECT_EQ(graph.Funcs().Count(), 1u);
    ASSERT_EQ(graph.Entries().size(), 1u);
    EXPECT_EQ(graph.Entries()[0].CallCount, 1);
}

// Records each call the session makes on its host: how many clears, every parser on/off switch in
// order, and the last class list.
class TRecordingHost : public ICallGraphHost {
  public:
    void ClearWindow() override { ++Cleared; }
    void EnableParser(bool enabled) override { Parser.push_back(enabled); }
    std::string ActiveSourceFile() const override { return Active; }
    void RefreshClasses(const std::vector<std::string>& classes) override { Classes = classes; }
    int Cleared = 0;
    std::vector<bool> Parser;
    std::string Active;
    std::vector<std::string> Classes;
};

class CallGraphSessionTest : public ::testing::Test {
  protected:
    // Writes a minimal program file and names it as the open project, so the session has a folder
    // in which to put Demo.cg.
    void SetUp() override {
        engine.WarningListbox = &warnings;
        project = folder.path().toStdString() + "/Demo.dpr";
        WriteAll(project, "program Demo;\nbegin\nend.\n");
        projects.DprFile = project;
    }

    QTemporaryDir folder;
    TRecordingWarnings warnings;
    TPasPPrint engine;
    // Members are built in declaration order: engine before projects, and graph and engine before
    // sink. session is declared last because it takes references to graph, engine, projects and
    // host.
    TProjectManager projects{engine};
    // The sink is destroyed before the engine, so the pointer is cleared first and the engine
    // never holds a dangling sink.
    void TearDown() override { engine.CallGraph = nullptr; }

    // Records the calls of one unit, built with no project open; returns its path.
    std::string RecordUnitAlone(const std::string& name) {
        // With no project file, the session builds only the host's active file. OverwritePAS and
        // the attached sink let the engine's run record calls into graph.
        projects.DprFile.clear();
        host.Active = folder.path().toStdString() + "/" + name;
        engine.Options.OverwritePAS = true;
        engine.CallGraph = &sink;
        return host.Active;
    }

    TCallGraph graph;
    TCallGraphSink sink{engine, graph};
    TRecordingHost host;
    TCallGraphSession session{graph, engine, projects, host};
    std::string project;
};

TEST_F(CallGraphSessionTest, CloseWritesTheFileWholeAndEmptiesEverything) {
    graph = SampleGraph();
    const std::string bytes = EncodeCallGraph(graph);
    // Closing writes Demo.cg beside Demo.dpr with exactly the encoded bytes, then empties the
    // graph. Each indented dump line must end in a zero field, and the host window is cleared
    // once.
    session.CallGraph_CloseProject();
    EXPECT_EQ(ReadAll(folder.path().toStdString() + "/Demo.cg"), bytes);
    for (const std::string& line : DumpCallGraphState(graph, false, 0))
        if (line.starts_with("  ")) {
            EXPECT_TRUE(line.ends_with("\t0")) << line;
        }
    EXPECT_EQ(host.Cleared, 1);

    // Opening reads the file back to the same bytes and issues no warning.
    session.CallGraph_OpenProject();
    EXPECT_EQ(EncodeCallGraph(graph), bytes);
    EXPECT_TRUE(warnings.Lines.empty());
}

TEST_F(CallGraphSessionTest, BuildWithoutProjectParsesTheActiveFileAlone) {
    WriteAll(RecordUnitAlone("Solo.pas"),
             "unit Solo;\ninterface\nimplementation\n"
             "type TK = class procedure Run; end;\n"
             "procedure Helper;\nbegin\nend;\n"
             "procedure TK.Run;\nbegin\n  Helper;\n  Helper;\nend;\nend.\n");
    graph = SampleGraph();  // whatever was shown before goes
    // Two builds in a row must give the same graph, so a build replaces what was there and does
    // not add to it. Each run switches the parser off and back on.
    for (int run = 0; run < 2; ++run) {
        session.MakeOrBuildCallGraph(false);
        EXPECT_EQ(graph.Funcs().Items(), (std::vector<std::string>{"Helper", "TK.Run"}));
        ASSERT_EQ(graph.Entries().size(), 1u);
        EXPECT_EQ(graph.Entries()[0].Caller, "TK.Run");
        EXPECT_EQ(graph.Entries()[0].CallCount, 2);
    }
    EXPECT_EQ(host.Parser, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(host.Classes, (std::vector<std::string>{"TK", "(all)"}));
}

// Names read in a class declaration (a property's read and write names, a
// default parameter value) are no calls: only the call in the method body
// is an entry.
TEST_F(CallGraphSessionTest, NamesReadOutsideARoutineBodyAreNoCalls) {
    WriteAll(RecordUnitAlone("Props.pas"),
             "unit Props;\ninterface\nconst Step = 1;\ntype\n"
             "  TK = class\n  private\n    FCount: Integer;\n"
             "    procedure SetCount(N: Integer);\n  public\n"
             "    procedure Bump(N: Integer = Step);\n"
             "    property Count: Integer read FCount write SetCount;\n  end;\n"
             "implementation\nprocedure TK.SetCount(N: Integer);\nbegin\n  FCount := N;\nend;\n"
             "procedure TK.Bump(N: Integer);\nbegin\n  SetCount(FCount + N);\nend;\nend.\n");
    // Only TK.Bump calling SetCount may appear, and no entry may have an empty caller or callee.
    session.MakeOrBuildCallGraph(false);
    std::set<std::pair<std::string, std::string>> calls;
    for (const TCallEntry& entry : graph.Entries())
        calls.insert({entry.Caller, LowerCase(entry.Callee)});
    EXPECT_EQ(calls.count({"TK.Bump", "tk.setcount"}), 1u);
    for (const auto& [caller, callee] : calls) {
        EXPECT_FALSE(caller.empty()) << "called: " << callee;
        EXPECT_FALSE(callee.empty()) << "caller: " << caller;
    }
}

// A class declared ahead ("TThing = class;") and completed later: the calls
// from both overloads of a method to other methods of the class are reported
// with the class name, so the window shows them as the routine's callees.
TEST_F(CallGraphSessionTest, CallsFromOverloadedMethodsOfAClassDeclaredAheadAreShown) {
    RecordUnitAlone("Ahead.pas");
    // The same unit is built with and without the forward declaration; both must give the same
    // callees.
    for (const std::string ahead :
         {"  TThing = class;\n  TThingEvent = procedure(Sender: TThing) of object;\n", ""}) {
        WriteAll(host.Active, "unit Ahead;\ninterface\ntype\n" + ahead +
                                  "  TThing = class\n  private\n    procedure Grow;\n"
                                  "    function Find(N: Integer): Integer;\n  public\n"
                                  "    function Add(Data: Pointer): Integer; overload;\n"
                                  "    procedure Add(N: Integer); overload;\n  end;\n"
                                  "implementation\nprocedure Log;\nbegin\nend;\n"
                                  "procedure TThing.Grow;\nbegin\nend;\n"
                                  "function TThing.Find(N: Integer): Integer;\nbegin\n"
                                  "  Result := N;\nend;\n"
                                  "function TThing.Add(Data: Pointer): Integer;\nbegin\n"
                                  "  Grow;\n  Add(1);\n  Result := 0;\nend;\n"
                                  "procedure TThing.Add(N: Integer);\nbegin\n"
                                  "  Find(N);\n  Log;\nend;\nend.\n");
        session.MakeOrBuildCallGraph(false);
        TCallGraphDisplay display(graph);
        // The callees shown for TThing.Add are those of both overloads together: Grow and Add(1)
        // from one, Find and Log from the other.
        display.Display("TThing.Add");
        std::set<std::string> callees;
        for (const TCallTreeNode& node : display.CalledTree().Children)
            callees.insert(LowerCase(node.Text));
        EXPECT_EQ(callees,
                  (std::set<std::string>{"log", "tthing.add", "tthing.find", "tthing.grow"}))
            << ahead;
    }
}

TEST_F(CallGraphSessionTest, DamagedFileGivesEmptyGraphAndOneWarning) {
    const std::string bytes = EncodeCallGraph(SampleGraph());
    const std::string cg = folder.path().toStdString() + "/Demo.cg";
    // One file cut short by a byte and one with an impossible count: each must leave an empty
    // graph and one warning naming Demo.cg.
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() - 1), TBytes().Int(2'000'000'000u).Data}) {
        WriteAll(cg, damaged);
        // Cleared each round so the count checks this open only.
        warnings.Lines.clear();
        session.CallGraph_OpenProject();
        EXPECT_EQ(graph.Entries().size() + graph.Funcs().Count() + graph.MakeDates().size(), 0u);
        ASSERT_EQ(warnings.Lines.size(), 1u);
        EXPECT_NE(warnings.Lines[0].find("Demo.cg"), std::string::npos);
    }
}

TEST_F(CallGraphSessionTest, UnwritableFileIsNamedAndTheListsStillEmptied) {
    // A regular file where the project's folder should be: no one can write there.
    const std::string blocker = folder.path().toStdString() + "/blocker";
    WriteAll(blocker, "x");
    // The project path runs through a regular file, so Demo.cg cannot be created. The session must
    // warn, name the file, still empty the graph, and leave the blocking file's contents alone.
    projects.DprFile = blocker + "/Demo.dpr";
    graph = SampleGraph();
    session.CallGraph_CloseProject();
    ASSERT_EQ(warnings.Lines.size(), 1u);
    EXPECT_NE(warnings.Lines[0].find("Demo.cg"), std::string::npos) << warnings.Lines[0];
    EXPECT_EQ(graph.Entries().size(), 0u);
    EXPECT_EQ(ReadAll(blocker), "x");
}

}  // namespace
