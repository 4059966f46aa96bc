// Golden cases with the generated comment blocks on (file header without the
// copyright text, a block in front of every routine) and with include files:
// what the output's line count must take in, where a routine's block goes and
// how a second run finds it again. Every case also runs over its own output
// (includes replaced by their formatted outputs), which must come back byte
// for byte (see ExpectGrammarFormats).

#include <gtest/gtest.h>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// Turns the generated comment blocks on and the file header off. As the expected outputs show,
// each routine keeps its block, but the leading block with the table of routines is not written,
// so such outputs begin with the unit heading or with the first routine's block.
void WithoutFileHeader(TPasPPrint& engine) {
    UseCommentBlocks(engine);
    // Cleared after UseCommentBlocks has run, so this is the header setting the engine formats
    // with.
    engine.Options.Header = false;
}

// Every line break written counts, also those inside a directive that runs
// over several lines, so that a routine's block lands right in front of its
// heading and never inside a comment before it (a comment of code taken out
// must stay one).
TEST(CommentBlockLayout, DirectivesOverSeveralLines) {
    // The two cases differ only in the include. In the first, missing.inc is not among the case's
    // include files and its directive spans four lines; in the second, body.inc is supplied and
    // the directive spans three. P's line count, 5 against 4, differs by just that one line, and
    // body.inc's own lines add nothing to it. In both, Q's block is written after the "disabled"
    // comment rather than inside it, with the same figures.
    const TLayoutCase cases[] = {
        {"missing include directive over four lines",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "\n"
         "procedure P;\n"
         "var z: Integer;\n"
         "begin\n"
         "  z := 1;\n"
         "  {$I missing.inc\n"
         "\n"
         "\n"
         "  }\n"
         "end;\n"
         "{ disabled:\n"
         "  z := 3;\n"
         "}\n"
         "\n"
         "procedure Q;\n"
         "begin\n"
         "end;\n"
         "\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
         "  -------------------------------------------------------------------\n"
         "  P                                                              0%   1\n"
         "  Q                                                              0%   1\n"
         "-----------------------------------------------------------------------wk}\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       P\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 1               , 0 comments in 5 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      99  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure P;\n"
         "var\n"
         "  z: Integer;\n"
         "begin\n"
         "  z := 1\n"
         "  {$I missing.inc\n"
         "\n"
         "\n"
         "  }\n"
         "  end;\n"
         "\n"
         "\n"
         "{ disabled:\n"
         "  z := 3;\n"
         "}\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       Q\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      77  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure Q;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         UseCommentBlocks},
        {"include directive over three lines",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "\n"
         "procedure P;\n"
         "var z: Integer;\n"
         "begin\n"
         "  z := 1;\n"
         "  {$I body.inc\n"
         "\n"
         "  }\n"
         "end;\n"
         "{ disabled:\n"
         "  z := 3;\n"
         "}\n"
         "\n"
         "procedure Q;\n"
         "begin\n"
         "end;\n"
         "\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
         "  -------------------------------------------------------------------\n"
         "  P                                                              0%   1\n"
         "  Q                                                              0%   1\n"
         "-----------------------------------------------------------------------wk}\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       P\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 1               , 0 comments in 4 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      32  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure P;\n"
         "var\n"
         "  z: Integer;\n"
         "begin\n"
         "  z := 1;\n"
         "  {$I body.inc\n"
         "\n"
         "  }\n"
         "end;\n"
         "\n"
         "\n"
         "{ disabled:\n"
         "  z := 3;\n"
         "}\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       Q\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      77  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure Q;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         UseCommentBlocks,
         {{"body.inc",
           "z := 2;\n"
           "\n"
           "\n"}}},
    };
    // Every expected output ends in a \x1A byte after the final end, also when the input has no
    // line break after it.
    ExpectGrammarFormats(cases);
}

// A block the user filled in, standing before directives: a rerun keeps it,
// unchanged, where it stands.
const std::string kBlockBeforeDirectives =
    "{wk-----------------------------------------------------------------------\n"
    "\n"
    "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
    "  -------------------------------------------------------------------\n"
    "  F                                                              0%   1\n"
    "-----------------------------------------------------------------------wk}\n"
    "unit u;\n"
    "\n"
    "interface\n"
    "\n"
    "implementation\n"
    "\n"
    "{wk-----------------------------------------------------------------------\n"
    "  Name:       F\n"
    "  Parameters:\n"
    "  Returns:\n"
    "     Integer\n"
    "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
    "\n"
    "  Purpose:\n"
    "     Reads the first entry of the table.\n"
    "\n"
    "  Date     Coder    CRC Comment\n"
    "  11/15/23 ada      9E  Initial version!\n"
    "-----------------------------------------------------------------------wk}\n"
    "{$R-} {$Q-}\n"
    "function F: Integer;\n"
    "begin\n"
    "  Result := 1\n"
    "end;\n"
    "\n"
    "\n"
    "end.\n"
    "\x1A";

// A routine's old block is found wherever it stands between the code before
// the routine and its heading (the code of an include counts as standing on
// its directive's line), and replaced where it stands, with what the user
// wrote in it; also in a file that begins with its first routine.
TEST(CommentBlockLayout, OldBlocksAreFoundAndReplacedInPlace) {
    // A fresh block goes after the directives, directly in front of the heading, and {$R-}{$Q-}
    // comes out with a blank between them. A filled-in block standing before the directives stays
    // there unchanged. A file that starts with a routine gets its block at the top, below the
    // header block when there is one. A routine after an include that ends in conditional
    // directives gets its block after the comment that follows the directive.
    const TLayoutCase cases[] = {
        {"directives between implementation and the first routine",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "{$R-}{$Q-}\n"
         "function F: Integer;\n"
         "begin\n"
         "  Result := 1;\n"
         "end;\n"
         "\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
         "  -------------------------------------------------------------------\n"
         "  F                                                              0%   1\n"
         "-----------------------------------------------------------------------wk}\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{$R-} {$Q-}\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       F\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     Integer\n"
         "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      9E  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "function F: Integer;\n"
         "begin\n"
         "  Result := 1\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         UseCommentBlocks},
        {"old block with the user's text before directives", kBlockBeforeDirectives,
         kBlockBeforeDirectives, UseCommentBlocks},
        {"file without heading", "procedure P;begin end;end.",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
         "  -------------------------------------------------------------------\n"
         "  P                                                              0%   1\n"
         "-----------------------------------------------------------------------wk}\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       P\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      77  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure P;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\x1A",
         UseCommentBlocks},
        {"file without heading, no file header", "procedure P;begin end;end.",
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       P\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      77  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure P;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\x1A",
         WithoutFileHeader},
        {"include ending in directives before the heading",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "{$i p.inc}\n"
         "{ the routine after the include }\n"
         "function F: Integer;\n"
         "begin\n"
         "  Result := 1;\n"
         "end;\n"
         "\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
         "  -------------------------------------------------------------------\n"
         "  F                                                              0%   1\n"
         "-----------------------------------------------------------------------wk}\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{$i p.inc}\n"
         "{ the routine after the include }\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       F\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     Integer\n"
         "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      9E  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "function F: Integer;\n"
         "begin\n"
         "  Result := 1\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         UseCommentBlocks,
         {{"p.inc",
           "procedure Q1;\n"
           "begin\n"
           "end;\n"
           "\n"
           "procedure Q2;\n"
           "begin\n"
           "end;\n"
           "\n"
           "procedure Q3;\n"
           "begin\n"
           "end;\n"
           "\n"
           "procedure Q4;\n"
           "begin\n"
           "end;\n"
           "{$ifdef never}\n"
           "{$endif}\n"}}},
    };
    // In the kBlockBeforeDirectives case, input and expected output are the same text, so the
    // first run must already give what the rerun checks. The routines of p.inc show up neither in
    // the table nor with blocks in the including file's output.
    ExpectGrammarFormats(cases);
}

// An include formatted in the same parse: the routine's figures count the
// including file's lines only, and the text after an include inside an
// initialiser stays where it is.
TEST(CommentBlockLayout, IncludesFormattedInTheSameParse) {
    // In the first case P's complexity is 2, from the if in a.inc, yet P still counts 2 lines,
    // because the eight lines of a.inc add nothing. In the second case the initialiser is split
    // over three lines, with the directive alone on the middle one, indented by four. K = 5 and
    // P's block follow as in the input, and the three lines of t.inc do not enter P's figures of 1
    // line and complexity 1.
    const TLayoutCase cases[] = {
        {"routine body read from an include",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "\n"
         "procedure P;\n"
         "var z: Integer;\n"
         "begin\n"
         "  z := 1;\n"
         "  {$I a.inc}\n"
         "end;\n"
         "\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
         "  -------------------------------------------------------------------\n"
         "  P                                                              0%   2\n"
         "-----------------------------------------------------------------------wk}\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       P\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 2               , 0 comments in 2 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      F9  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure P;\n"
         "var\n"
         "  z: Integer;\n"
         "begin\n"
         "  z := 1;\n"
         "  {$I a.inc}\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         UseCommentBlocks,
         {{"a.inc",
           "z:=3;\n"
           "\n"
           "\n"
           "\n"
           "if z>0 then z:=4;\n"
           "\n"
           "\n"
           "\n"}}},
        {"include inside an initialiser",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "\n"
         "const\n"
         "  T: array [0..4095] of Byte = ({$I t.inc});\n"
         "  K = 5;\n"
         "\n"
         "procedure P;\n"
         "begin\n"
         "end;\n"
         "\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "  Percentage of Comments/ Cyclometric Complexity Numbers by function:\n"
         "  -------------------------------------------------------------------\n"
         "  P                                                              0%   1\n"
         "-----------------------------------------------------------------------wk}\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "const\n"
         "  T: array [0..4095] of Byte = (\n"
         "    {$I t.inc}\n"
         "  );\n"
         "  K = 5;\n"
         "\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       P\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 1               , 0 comments in 1 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      77  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure P;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         UseCommentBlocks,
         {{"t.inc",
           "1,2,3,\n"
           "\n"
           "4\n"}}},
    };
    ExpectGrammarFormats(cases);
}

// Comment blocks plus declaration alignment: with ArrangeDecls set, the names in a const, type or
// var section are padded to the longest name of that section.
void AligningDeclarations(TPasPPrint& engine) {
    UseCommentBlocks(engine);
    engine.Options.ArrangeDecls = true;
}

// The declarations of an include are written into the include's own output,
// whose lines the second pass never reads: they take no part in aligning the
// including file, whose own runs line up the same on every run.
TEST(CommentBlockLayout, DeclarationsOfAnIncludeStayOutOfTheAlignment) {
    // Each section aligns on its own longest name. Longer has 6 characters, so A is padded to 6
    // before " = 1"; LongerName gives 10 for T and B; LongerVariable gives 14 for X, with the
    // colon right after the padding. E_SYSTEM_ERROR, longer than all of these, stands in e.inc and
    // changes none of the widths, and the long comment in e.inc shifts nothing. With no routines,
    // the header block holds only an empty line.
    const TLayoutCase cases[] = {
        {"constant section read from an include",
         "unit u;\n"
         "interface\n"
         "{$I e.inc}\n"
         "const\n"
         "  A = 1;\n"
         "  Longer = 2;\n"
         "type\n"
         "  T = Integer;\n"
         "  LongerName = Byte;\n"
         "  B = Char;\n"
         "var\n"
         "  X: T;\n"
         "  LongerVariable: B;\n"
         "implementation\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "-----------------------------------------------------------------------wk}\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "{$I e.inc}\n"
         "\n"
         "const\n"
         "  A      = 1;\n"
         "  Longer = 2;\n"
         "\n"
         "type\n"
         "  T          = Integer;\n"
         "  LongerName = Byte;\n"
         "  B          = Char;\n"
         "\n"
         "var\n"
         "  X             : T;\n"
         "  LongerVariable: B;\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n"
         "\x1A",
         AligningDeclarations,
         {{"e.inc",
           "{ error codes of the library,\n"
           "  shared by its units\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "\n"
           "}\n"
           "const\n"
           "  E_OK = 0;\n"
           "  E_SYSTEM_ERROR = -1;\n"}}},
    };
    // The output puts a blank line after the include directive and after each section, and keeps
    // them on the rerun.
    ExpectGrammarFormats(cases);
}

// The file header takes the place of the blank lines the file began with, so
// that the next run, which reads the header first, writes the same.
TEST(CommentBlockLayout, TheHeaderReplacesLeadingBlankLines) {
    // The two leading blank lines are gone from the output: the header block comes first and the
    // comment about the unit follows it directly. With no routines, the header holds just one
    // empty line between its markers.
    const TLayoutCase cases[] = {
        {"blank lines before the first comment",
         "\n"
         "\n"
         "{ about this unit }\n"
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "end.\n",
         "{wk-----------------------------------------------------------------------\n"
         "\n"
         "-----------------------------------------------------------------------wk}\n"
         "{ about this unit }\n"
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n"
         "\x1A",
         UseCommentBlocks},
    };
    ExpectGrammarFormats(cases);
}

// A begin/end pair that be_remove takes out leaves the routine's checksum,
// as the separators a layout rule drops do: the second run, which never sees
// the pair, finds the same checksum and adds no history line.
TEST(CommentBlockLayout, ARemovedPairLeavesTheChecksum) {
    // With be_remove the begin/end around a single statement is dropped. In the first case c keeps
    // its semicolon, since d follows it, and d, the last statement before end, gets none. In the
    // second, c := 'x y' loses its semicolon, because in Pascal a semicolon before else would end
    // the if. The string's inner blank is written as it stands, and the if gives both routines
    // complexity 2.
    const TLayoutCase cases[] = {
        {"pair removed in an if",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "procedure q; begin if a then begin c; end; d; end;\n"
         "end.\n",
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       q\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 2               , 0 comments in 3 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      58  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure q;\n"
         "begin\n"
         "  if a then\n"
         "    c;\n"
         "  d\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& engine) {
             // No file header, so the expected output begins with the unit heading.
             WithoutFileHeader(engine);
             engine.Options.BeginEnd_Style = be_remove;
         }},
        {"pairs removed before an else, a string with a blank inside",
         "unit u;\n"
         "interface\n"
         "implementation\n"
         "procedure q; begin if a then begin c := 'x y'; end else begin d; end; end;\n"
         "end.\n",
         "unit u;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{wk-----------------------------------------------------------------------\n"
         "  Name:       q\n"
         "  Parameters:\n"
         "  Returns:\n"
         "     -\n"
         "  Cyclometric Complexity: 2               , 0 comments in 4 lines = 0%\n"
         "\n"
         "  Purpose:\n"
         "   (please describe the routine's purpose here, then add an empty line)\n"
         "\n"
         "  Date     Coder    CRC Comment\n"
         "  11/15/23 ada      9C  Initial version!\n"
         "-----------------------------------------------------------------------wk}\n"
         "procedure q;\n"
         "begin\n"
         "  if a then\n"
         "    c := 'x y'\n"
         "  else\n"
         "    d\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& engine) {
             // Same setup as the first case, so the two cases differ only in their input: here a
             // pair is dropped on each branch of the if.
             WithoutFileHeader(engine);
             engine.Options.BeginEnd_Style = be_remove;
         }},
    };
    ExpectGrammarFormats(cases);
}

}  // namespace
