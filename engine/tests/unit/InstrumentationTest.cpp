// Probes, post-mortem trace calls and their removal, run through the real
// grammar on real files: the texts written, the branch numbers and the
// branch-name records, and that removing gives back the formatted source.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/LineBreaks.h"
#include "engine/Utilities.h"
#include "engine/tests/support/EngineTestKit.h"

namespace {

// The instrument settings for one run. Brace lists such as {tia_instrument, 1, 40} fill Action,
// Type and First in that order; a shorter list like {tia_postmortem} leaves Type and First at
// zero.
struct TRunSetup {
    TIA Action = tia_nothing;
    int Type = 0;   // InstrumentType
    int First = 0;  // FirstRoutineNumber
};

// What Process reads back after one run. A field keeps its default when the run writes no output
// file or no branch-name file.
struct TRunResult {
    bool Result = false;
    std::string Output;  // LF line breaks, no blanks at line ends
    int BranchCounter = 0;
    // The raw bytes hold one 98-byte record per branch number; RecordName reads them apart.
    std::string BranchNames;  // the bytes of "__n_.qv"
    // One checksum per entry of engine.FunctionDefinitions, in that order.
    std::vector<int> Checksums;
    // The unit's figures: complexity, nesting, routines, lines, largest routine.
    std::vector<int> Figures;
    std::string Warnings;
};

// Parses `input`, saved as src/`name` in `folder`, with `setup`.
TRunResult Process(const TTempFolder& folder, const std::string& input, const TRunSetup& setup,
                   const std::string& name = "unit1.pas") {
    // The scanner's globals are set for this folder before the engine is made, since each call may
    // use a new folder.
    InitScannerGlobals(folder.Path());
    const std::string source = folder / ("src/" + name);
    WriteTextFile(source, input);
    TRecordingWarningList warnings;
    TPasPPrint engine;
    UseMainEngineLayout(engine, warnings);
    engine.InstrumentAction = setup.Action;
    engine.Options.InstrumentType = static_cast<std::uint8_t>(setup.Type);
    // The settings go in after the layout is applied and before SetFileName and ParserExecute.
    engine.SetFirstRoutineNumber(setup.First);
    engine.SetFileName(source);
    TRunResult run;
    run.Result = engine.ParserExecute();
    // Output stays empty when the run wrote no output file. TrimmedLines gives the LF-only form,
    // without blanks at line ends, that the field promises.
    if (FileExists(engine.OutFile)) run.Output = TrimmedLines(ReadTextFile(engine.OutFile));
    run.BranchCounter = engine.BranchCounter;
    // The branch-name file is looked for in ResultsDir; a run that writes none leaves BranchNames
    // empty.
    if (FileExists(ResultsDir + "__n_.qv")) run.BranchNames = ReadTextFile(ResultsDir + "__n_.qv");
    for (const auto& block : engine.FunctionDefinitions)
        run.Checksums.push_back(block->Checksum);
    const TPasPPrint::TUnitMetrics& unit = engine.UnitMetrics;
    // The order matters: FiguresLeaveOutProbesAndInsertedPairs reads Figures[3] as the line count.
    run.Figures = {unit.MaxComplexity, unit.MaxNesting, unit.RoutineCount, unit.Lines,
                   unit.MaxLines};
    run.Warnings = warnings.AllText();
    return run;
}

// Each call gets a fresh temporary folder and its own dictionary scope, so no file or dictionary
// entry from one call reaches the next. Tests chain runs this way by feeding one run's Output into
// another call.
TRunResult Process(const std::string& input, const TRunSetup& setup,
                   const std::string& name = "unit1.pas") {
    TTempFolder folder;
    TScopedDictionary dictionary;
    return Process(folder, input, setup, name);
}

// The routine name of branch `branch` in a branch-name file.
std::string RecordName(const std::string& names, int branch) {
    // Records are 98 bytes and branch numbers start at 1, so branch 41 starts at byte 40 * 98 =
    // 3920. The name is the record's first 96 bytes cut at the first NUL. With no NUL, find
    // returns npos and the min keeps all 96 bytes, as for the 96-letter name in
    // ALongNameFillsTheWholeField.
    const std::string record = names.substr(static_cast<std::size_t>(branch - 1) * 98, 98);
    return record.substr(0, std::min<std::size_t>(record.find('\0'), 96));
}

// The smallest unit head the cases build on; the formatter writes it back with blank lines between
// its sections.
const std::string kUnitHead = "unit u;\ninterface\nimplementation\n";

// One named case: Setup is run on Input, and the formatted output must equal Expected exactly.
struct TOutputCase {
    const char* Name;
    std::string Input;
    TRunSetup Setup;
    std::string Expected;
};

// The ASSERT on Result returns from this helper only, so a failing case does not stop the callers'
// loops over the other cases; the warnings are shown for the failing case.
void ExpectOutput(const TOutputCase& c) {
    SCOPED_TRACE(c.Name);
    const TRunResult run = Process(c.Input, c.Setup);
    ASSERT_TRUE(run.Result) << run.Warnings;
    EXPECT_EQ(run.Output, c.Expected);
}

}  // namespace

// At function level each routine gets one number, counted on from First. With First 40 the three
// routines get 41, 42 and 43, and the counter ends at 43.
TEST(Instrumentation, FunctionLevelNumbersEachRoutineFromTheFirstNumber) {
    const TRunResult run = Process(kUnitHead +
                                       "procedure A;\nbegin\n  if x then y;\nend;\n"
                                       "procedure B;\nbegin\nend;\n"
                                       "function C: Integer;\nbegin\n  Result := 1;\nend;\nend.\n",
                                   {tia_instrument, 1, 40});
    ASSERT_TRUE(run.Result) << run.Warnings;
    EXPECT_EQ(run.BranchCounter, 43);
    EXPECT_EQ(run.Output,
              "unit u;\n\ninterface\n\nimplementation\n\nuses\n  _Instr_;\n\n"
              "procedure A;\nbegin\n  __i_ (41);\n  if x then\n    y\n  ;__e_ (41);\nend;\n\n\n"
              "procedure B;\nbegin\n  __i_ (42);\n  ;__e_ (42);\nend;\n\n\n"
              "function C: Integer;\nbegin\n  __i_ (43);\n  Result := 1\n  ;__e_ (43);\nend;\n\n\n"
              "end.\n");
    // The name file holds records for every number from 1, not only from First: 43 records of 98
    // bytes.
    ASSERT_EQ(run.BranchNames.size(), 43u * 98);
    EXPECT_EQ(RecordName(run.BranchNames, 41), "A");
    EXPECT_EQ(RecordName(run.BranchNames, 42), "B");
    EXPECT_EQ(RecordName(run.BranchNames, 43), "C");
    // The last two bytes of record 43, after its 96-byte name field, are the CR LF that ends each
    // record.
    EXPECT_EQ(run.BranchNames.substr(42 * 98 + 96), "\r\n");
}

// At block level (type 0) each routine opens a numbered probe pair, and so does each branch body
// such as a then-part or a for-in body; a single statement there is wrapped in begin and end. At
// function level (type 1) only routines are numbered, except where a {.in} mark asks for a probe
// on a statement. Post-mortem calls are tested in the last case.
TEST(Instrumentation, ProbeTexts) {
    const TOutputCase cases[] = {
        {"block level wraps a then-part",
         kUnitHead + "procedure A;\nbegin\n  if x then y := 1;\nend;\nend.\n",
         {tia_instrument, 0, 0},
         "unit u;\n\ninterface\n\nimplementation\n\nuses\n  _Instr_;\n\n"
         "procedure A;\nbegin\n  __i_ (1);\n  if x then\n  begin\n    __i_ (2);\n    y := 1\n"
         "    ;__e_ (2);\n  end\n  ;__e_ (1);\nend;\n\n\nend.\n"},
        {"a marked statement under then keeps its meaning at function level",
         kUnitHead + "procedure A;\nbegin\n  if x then {.in} y := 1;\n  z;\nend;\nend.\n",
         {tia_instrument, 1, 0},
         "unit u;\n\ninterface\n\nimplementation\n\nuses\n  _Instr_;\n\n"
         "procedure A;\nbegin\n  __i_ (1);\n  if x then\n  begin {.in}\n    __i_ (2);\n"
         "    y := 1;\n    __e_ (2);\n  end;\n  z\n  ;__e_ (1);\nend;\n\n\nend.\n"},
        {"a marked statement in a list",
         kUnitHead + "procedure A;\nbegin\n  {.in} y := 1;\n  z;\nend;\nend.\n",
         {tia_instrument, 1, 0},
         "unit u;\n\ninterface\n\nimplementation\n\nuses\n  _Instr_;\n\n"
         "procedure A;\nbegin\n  __i_ (1);\n  {.in}\n  __i_ (2);\n  y := 1;\n  __e_ (2);\n"
         "  z\n  ;__e_ (1);\nend;\n\n\nend.\n"},
        {"the runtime unit goes first into an existing clause",
         "unit u;\ninterface\nuses Classes, _Instr_, SysUtils;\nimplementation\nend.\n",
         {tia_instrument, 0, 0},
         "unit u;\n\ninterface\n\nuses\n  _Instr_, Classes, SysUtils;\n\nimplementation\n\nend.\n"},
        {"a for-in loop's body is a block of its own",
         kUnitHead + "procedure A(const L: array of Integer);\nvar\n  V: Integer;\nbegin\n"
                     "  for V in L do s := s + V;\nend;\nend.\n",
         {tia_instrument, 0, 0},
         "unit u;\n\ninterface\n\nimplementation\n\nuses\n  _Instr_;\n\n"
         "procedure A(const L: array of Integer);\nvar\n  V: Integer;\nbegin\n  __i_ (1);\n"
         "  for V in L do\n  begin\n    __i_ (2);\n    s := s + V\n    ;__e_ (2);\n  end\n"
         "  ;__e_ (1);\nend;\n\n\nend.\n"},
        {"an assembler routine without a stack frame gets no probe",
         kUnitHead + "function M(a: Int64): Int64; assembler; nostackframe;\nasm\n"
                     "  movq %rdi, %rax\nend;\nprocedure B;\nbegin\nend;\nend.\n",
         {tia_instrument, 0, 0},
         "unit u;\n\ninterface\n\nimplementation\n\nuses\n  _Instr_;\n\n"
         "function M(a: Int64): Int64;\n  assembler; nostackframe;\nasm\n  movq    "
         "%rdi,%rax\nend;\n"
         "\n\nprocedure B;\nbegin\n  __i_ (1);\n  ;__e_ (1);\nend;\n\n\nend.\n"},
        {"post-mortem calls carry the routine's own parameters only",
         "unit u;\ninterface\nprocedure P(a: Integer);\nimplementation\n"
         "procedure T.M(s: string; b: Boolean; w: PChar; r: TRect; c: array of Integer);\n"
         "  procedure Inner(k: Integer);\n  begin\n  end;\nbegin\nend;\n"
         "procedure Q;\nbegin\nend;\nend.\n",
         {tia_postmortem, 0, 0},
         "unit u;\n\ninterface\n\nprocedure P(a: "
         "Integer);\n\nimplementation\n\n"
         "uses\n  FHistory;\n\nprocedure T.M(s: string; b: Boolean; w: PChar; r: TRect; c: array "
         "of Integer);\n\n"
         "  procedure Inner(k: Integer);\n  begin\n    _wkpm_enter ('Inner', [IntToStr(k)]);\n"
         "    ;_wkpm_leave ('Inner');\n  end;\n\n"
         "begin\n  _wkpm_enter ('T.M', [s, _WK_TrueFalse[b], StrPas(w)]);\n"
         "  ;_wkpm_leave ('T.M');\nend;\n\n\n"
         "procedure Q;\nbegin\n  _wkpm_enter ('Q', ['']);\n  ;_wkpm_leave "
         "('Q');\nend;\n\n\nend.\n"},
    };
    for (const TOutputCase& c : cases)
        ExpectOutput(c);
}

// Deinstrumenting takes _Instr_ out of the uses clause and drops the clause when nothing else is
// left. A comment counts as something left, so both the clause and the entry stay. Post-mortem
// removal takes out FHistory and keeps _Instr_.
TEST(Instrumentation, RemovalKeepsUserTextInTheUsesClause) {
    const TOutputCase cases[] = {
        {"the only entry goes with its clause",
         "unit u;\ninterface\nuses _Instr_;\nimplementation\nend.\n",
         {tia_deinstrument, 0, 0},
         "unit u;\n\ninterface\n\nimplementation\n\nend.\n"},
        {"a following entry stays",
         "unit u;\ninterface\nuses _Instr_, Forms;\nimplementation\nend.\n",
         {tia_deinstrument, 0, 0},
         "unit u;\n\ninterface\n\nuses\n  Forms;\n\nimplementation\n\nend.\n"},
        {"a preceding entry stays",
         "unit u;\ninterface\nuses Forms, _Instr_;\nimplementation\nend.\n",
         {tia_deinstrument, 0, 0},
         "unit u;\n\ninterface\n\nuses\n  Forms;\n\nimplementation\n\nend.\n"},
        {"a comment keeps the clause",
         "unit u;\ninterface\nuses {keep} _Instr_;\nimplementation\nend.\n",
         {tia_deinstrument, 0, 0},
         "unit u;\n\ninterface\n\nuses {keep}\n  _Instr_;\n\nimplementation\n\nend.\n"},
        {"a comment between entries stays",
         "unit u;\ninterface\nuses Forms, {keep} _Instr_, Classes;\nimplementation\nend.\n",
         {tia_deinstrument, 0, 0},
         "unit u;\n\ninterface\n\nuses\n  Forms, {keep}\n  Classes;\n\nimplementation\n\nend.\n"},
        {"post-mortem removal leaves probes alone",
         "unit u;\ninterface\nuses FHistory, _Instr_;\nimplementation\nend.\n",
         {tia_removepostmortem, 0, 0},
         "unit u;\n\ninterface\n\nuses\n  _Instr_;\n\nimplementation\n\nend.\n"},
    };
    for (const TOutputCase& c : cases)
        ExpectOutput(c);
}

// Instrumenting again gives the same text, removing gives the formatted
// source, and the probes never count in the checksums.
TEST(Instrumentation, RemovingGivesBackTheFormattedSource) {
    // The unit holds a nested routine, if-else, while, a {.in} mark, case with else, try-except
    // with on, and an initialization section, so probes land in many kinds of branch.
    const std::string unit =
        "unit u;\ninterface\nuses Classes;\nprocedure A(n: Integer; s: string);\n"
        "implementation\n"
        "procedure A(n: Integer; s: string);\n"
        "  procedure Inner(k: Integer);\n  begin\n    if k > 0 then\n    begin\n      n := k;\n"
        "    end;\n  end;\n"
        "begin\n  if n > 1 then\n  begin\n    n := 2\n  end\n  else\n  begin\n    n := 3;\n  end;\n"
        "  while n > 0 do\n  begin\n    Dec(n);\n  end;\n  {.in} Inner(n);\n"
        "  case n of\n    1: begin\n      s := 'a';\n    end;\n  else\n    s := 'b';\n  end;\n"
        "  try\n    Inner(n);\n  except\n    on E: Exception do\n    begin\n      raise;\n    "
        "end;\n"
        "  end;\nend;\n\ninitialization\n  if True then\n  begin\n    Beep;\n  end;\nend.\n";
    // The plain formatted text is the reference for every setup below.
    const TRunResult plain = Process(unit, {tia_nothing});
    ASSERT_TRUE(plain.Result) << plain.Warnings;
    // The setups are block level and function level, both numbering from 7, and post-mortem calls
    // with type and first number left at zero.
    const TRunSetup kinds[] = {{tia_instrument, 0, 7}, {tia_instrument, 1, 7}, {tia_postmortem}};
    for (const TRunSetup& kind : kinds) {
        SCOPED_TRACE(testing::Message() << "action " << kind.Action << " type " << kind.Type);
        const TRunResult first = Process(unit, kind);
        ASSERT_TRUE(first.Result) << first.Warnings;
        EXPECT_NE(first.Output, plain.Output);
        // Instrumenting the instrumented output again must give the same text and the same branch
        // count.
        const TRunResult again = Process(first.Output, kind);
        EXPECT_EQ(again.Output, first.Output);
        EXPECT_EQ(again.BranchCounter, first.BranchCounter);
        // Each action is undone by its own removal: probes by tia_deinstrument, post-mortem calls
        // by tia_removepostmortem.
        const TIA removal = kind.Action == tia_instrument ? tia_deinstrument : tia_removepostmortem;
        EXPECT_EQ(Process(first.Output, {removal}).Output, plain.Output);
        if (kind.Action == tia_instrument) {
            // Only probe instrumentation is held to equal checksums; the checksums of post-mortem
            // runs are not compared.
            EXPECT_EQ(first.Checksums, plain.Checksums);
        }
    }
}

// The figures measure the user's code: an instrumented unit has the figures of
// its plain text, at block and at function level, whatever the probes and the
// pairs around single statements add to the text.
TEST(Instrumentation, FiguresLeaveOutProbesAndInsertedPairs) {
    // The unit uses nested loops and ifs, a case with a begin-end arm and an else, repeat, with,
    // and a one-line nested routine: places where single statements get begin-end pairs when
    // probes are inserted.
    const std::string unit =
        kUnitHead +
        "function Count(const S: string): Integer;\nvar I: Integer;\nbegin\n  Result := 0;\n"
        "  for I := 1 to Length(S) do\n    if S[I] = ' ' then Inc(Result)\n"
        "    else if S[I] = '.' then\n      while Result > 0 do Dec(Result);\nend;\n"
        "procedure Grade(N: Integer);\n  procedure Say(T: string); begin WriteLn(T) end;\n"
        "begin\n  case N of\n    1: Say('one');\n    2: begin Say('two'); Say('2') end;\n"
        "  else\n    repeat Dec(N) until N < 0;\n  end;\n  with TObject.Create do Free;\nend;\n"
        "end.\n";
    const TRunResult plain = Process(unit, {tia_nothing});
    ASSERT_TRUE(plain.Result) << plain.Warnings;
    // A zero line count would make the equal figures below prove nothing.
    ASSERT_GT(plain.Figures[3], 0) << "lines measured";
    for (const int type : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        // The already formatted plain text is instrumented, so both runs measure the same layout
        // and differ only by the inserted code.
        const TRunResult instrumented = Process(plain.Output, {tia_instrument, type, 0});
        ASSERT_TRUE(instrumented.Result) << instrumented.Warnings;
        EXPECT_NE(instrumented.Output, plain.Output);
        EXPECT_EQ(instrumented.Figures, plain.Figures);
    }
}

// The numbers follow the text: the nested routine's body comes before its outer routine's body,
// and a branch in the initialization section is named after the section.
TEST(Instrumentation, EveryBranchCarriesItsRoutinesName) {
    const std::string unit = kUnitHead +
                             "procedure Outer;\n  procedure Nested;\n  begin\n    if a then b;\n"
                             "  end;\nbegin\n  if c then d;\nend;\n"
                             "initialization\n  if e then f;\nend.\n";
    const TRunResult run = Process(unit, {tia_instrument, 0, 0});
    ASSERT_TRUE(run.Result) << run.Warnings;
    ASSERT_EQ(run.BranchCounter, 5);
    const char* const names[] = {"Nested", "Nested", "Outer", "Outer", "initialization"};
    for (int branch = 1; branch <= 5; ++branch)
        EXPECT_EQ(RecordName(run.BranchNames, branch), names[branch - 1]) << branch;
}

TEST(Instrumentation, ALongNameFillsTheWholeField) {
    // A name of exactly 96 letters leaves no room for a NUL. With one routine at function level,
    // numbered from 0, the file is a single record: the name, then CR LF.
    const std::string name(96, 'N');
    const TRunResult run =
        Process(kUnitHead + "procedure " + name + ";\nbegin\nend;\nend.\n", {tia_instrument, 1, 0});
    ASSERT_TRUE(run.Result) << run.Warnings;
    EXPECT_EQ(run.BranchNames, name + "\r\n");
}

TEST(Instrumentation, AProjectFileOnlyReceivesTheRuntimeUnit) {
    const TRunResult run = Process("program p;\nuses Classes;\nbegin\n  if a then b;\nend.\n",
                                   {tia_instrument, 0, 0}, "p.dpr");
    ASSERT_TRUE(run.Result) << run.Warnings;
    // In a program file _Instr_ goes first into the uses clause, but no probe is written and no
    // branch is numbered.
    EXPECT_EQ(run.Output,
              "program p;\n\nuses\n  _Instr_,\n  Classes;\n\nbegin\n  if a then\n    b\nend.\n");
    EXPECT_EQ(run.BranchCounter, 0);
}

// An include file may be shared by several units; one text cannot hold the
// branch numbers of each, so probes go only into the unit's own file.
TEST(Instrumentation, IncludeFilesGetNoProbes) {
    // This test builds its own folder so the include can be written next to the unit before the
    // run.
    TTempFolder folder;
    TScopedDictionary dictionary;
    // The include already holds a probe pair numbered 9. Its formatted copy in results comes out
    // without the pair, and only routine A counts, as branch 1.
    WriteTextFile(folder / "src/shared.inc",
                  "procedure S;\nbegin\n  __i_ (9);\n  ;__e_ (9);\nend;\n");
    const TRunResult run =
        Process(folder, kUnitHead + "{$I shared.inc}\nprocedure A;\nbegin\nend;\nend.\n",
                {tia_instrument, 0, 0});
    ASSERT_TRUE(run.Result) << run.Warnings;
    EXPECT_EQ(run.BranchCounter, 1);
    EXPECT_EQ(RecordName(run.BranchNames, 1), "A");
    EXPECT_EQ(TrimmedLines(ReadTextFile(ResultsDir + "shared.inc")), "procedure S;\nbegin\nend;\n");
}

namespace {

// Keeps the texts the statement grammar gives its chart blocks.
class TTextRecordingCharts : public IChartSink {
  public:
    // Each Add call returns the next id, counting up from 1, so blocks and parts get distinct ids.
    // Only texts are kept, in the order SetText is called.
    TChartBlockId AddChart(const std::string&) override { return ++Last; }
    TChartBlockId AddBlock(TChartBlockId, TChartBlockKind) override { return ++Last; }
    TChartBlockId AddPart(TChartBlockId, TChartPart, const std::string&) override { return ++Last; }
    void SetText(TChartBlockId, const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
    TChartBlockId Last = 0;
};

}  // namespace

// A structogram run through the recording sink. The for-loop header, the assignment, the condition
// and the then-part must come out without the line comment and the brace comment. The result of
// ParserExecute is not checked; only the texts are compared.
TEST(Instrumentation, ChartTextsHoldCodeOnly) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    InitScannerGlobals(folder.Path());
    const std::string source = folder / "src/unit1.pas";
    WriteTextFile(source, kUnitHead +
                              "procedure A;\nbegin\n  for i := 0 to Count - 1 do\n    // step\n"
                              "    x := i;\n  if { test } Ready then\n    b;\nend;\nend.\n");
    TTextRecordingCharts charts;
    TPasPPrint engine;
    engine.Charts = &charts;
    engine.Options.Pascal_word_style = rw_lower;
    engine.InstrumentAction = tia_structo;
    engine.SetFileName(source);
    engine.ParserExecute();
    EXPECT_EQ(charts.Texts,
              (std::vector<std::string>{"i := 0 to Count - 1 do", "x := i", "Ready", "b"}));
}
