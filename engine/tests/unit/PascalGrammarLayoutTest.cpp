// The Object Pascal grammar: tables of small sources and the text they are
// formatted to, under the main window's options (indentation 2, lower-case
// reserved words) and under the options that change layout. Every case also
// runs over its own output, which must come back unchanged, and keeps every
// token (see ExpectGrammarFormats).

#include <gtest/gtest.h>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// Each test fills a table of TLayoutCase entries and hands it to ExpectGrammarFormats, which runs
// every entry. An entry holds a name, a Pascal source and the text it must format to, and some
// entries add a function that sets the engine's options. Entries without that function use the
// default options, so a case names only the settings it changes. Many begin/end cases pass
// UsePairsRemoved in that slot in place of a lambda. One test builds its source and expected text
// in loops, and one formats a file with an include through FormatWithGrammar instead of a table.
TEST(PascalGrammarLayout, UnitsAndPrograms) {
    // The unit gets a blank line after its heading and around each section keyword. Each
    // declaration keyword starts a line of its own with its items indented two. The var names
    // break after every comma while the uses list stays on one line, and two blank lines come
    // before the closing end. The parameter A comes out as a in both headings and in the body, the
    // spelling of the enumeration value a declared before it.
    const TLayoutCase cases[] = {
        {"unit with sections",
         "unit U;\n"
         "interface\n"
         "uses SysUtils,Classes;\n"
         "type TE=(a,b);\n"
         "var X,Y:Integer;\n"
         "procedure P(A:Integer);\n"
         "implementation\n"
         "procedure P(A:Integer);\n"
         "begin\n"
         "X:=A\n"
         "end;\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "uses\n"
         "  SysUtils, Classes;\n"
         "\n"
         "type\n"
         "  TE = (a, b);\n"
         "\n"
         "var\n"
         "  X,\n"
         "  Y: Integer;\n"
         "\n"
         "procedure P(a: Integer);\n"
         "\n"
         "implementation\n"
         "\n"
         "procedure P(a: Integer);\n"
         "begin\n"
         "  X := a\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"program with parameter list",
         "program Hello(Input,Output);\nbegin\nWriteLn('hi')\nend.\n",
         "program Hello(Input, Output);\n\nbegin\n  WriteLn('hi')\nend.\n\x1A"},
    };
    ExpectGrammarFormats(cases);
}

TEST(PascalGrammarLayout, Statements) {
    const TLayoutCase cases[] = {
        {"if, else and loops",
         "begin if A>B then C:=1 else C:=2; while I<10 do Inc(I); for I:=1 to N do S:=S+I; repeat "
         "Dec(I) until I=0 end.\n",
         "begin\n"
         "  if A>B then\n"
         "    C := 1\n"
         "  else\n"
         "    C := 2;\n"
         "  while I<10 do\n"
         "    Inc(I);\n"
         "  for I := 1 to N do\n"
         "    S := S + I;\n"
         "  repeat\n"
         "    Dec(I)\n"
         "  until I=0\n"
         "end.\n"
         "\x1A"},
        {"compound statements", "begin if A then begin B; C end else begin D end end.\n",
         "begin\n"
         "  if A then\n"
         "  begin\n"
         "    B;\n"
         "    C\n"
         "  end\n"
         "  else\n"
         "  begin\n"
         "    D\n"
         "  end\n"
         "end.\n"
         "\x1A"},
        {"case statement", "begin case X of 1,2: A; 3..5: begin B end; else C end end.\n",
         "begin\n"
         "  case X of\n"
         "    1,\n"
         "    2:\n"
         "      A;\n"
         "    3..5:\n"
         "      begin\n"
         "        B\n"
         "      end;\n"
         "  else\n"
         "    C\n"
         "  end\n"
         "end.\n"
         "\x1A"},
        {"try blocks", "begin try A except on E: Exception do B; end; try C finally D end end.\n",
         "begin\n"
         "  try\n"
         "    A\n"
         "  except\n"
         "    on E: Exception do\n"
         "      B;\n"
         "  end;\n"
         "  try\n"
         "    C\n"
         "  finally\n"
         "    D\n"
         "  end\n"
         "end.\n"
         "\x1A"},
        {"with, labels and goto", "label 1; begin with R do X:=1; goto 1; 1: ; end.\n",
         "label\n"
         "  1;\n"
         "\n"
         "begin\n"
         "  with R do\n"
         "    X := 1;\n"
         "  goto 1;\n"
         "1:\n"
         "end.\n"
         "\x1A"},
        {"a compound statement or asm after an end starts its own line",
         "procedure P; begin begin A end; if B then begin C end;\n\n{ next }\nbegin D end; "
         "while E do begin F end; asm nop end end; begin end.\n",
         "procedure P;\n"
         "begin\n"
         "  begin\n"
         "    A\n"
         "  end;\n"
         "  if B then\n"
         "  begin\n"
         "    C\n"
         "  end;\n"
         "\n"
         "  { next }\n"
         "  begin\n"
         "    D\n"
         "  end;\n"
         "  while E do\n"
         "  begin\n"
         "    F\n"
         "  end;\n"
         "  asm\n"
         "    nop\n"
         "  end\n"
         "end;\n"
         "\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A"},
        {"a with after a statement that followed a do", "begin with R do A; B; with R do C end.\n",
         "begin\n"
         "  with R do\n"
         "    A;\n"
         "  B;\n"
         "  with R do\n"
         "    C\n"
         "end.\n"
         "\x1A"},
    };
    // In the last two entries a begin, asm or with that follows an end, or a statement after do,
    // starts a new line at the statement indent, and the blank line and { next } comment before
    // the fourth begin are kept.
    ExpectGrammarFormats(cases);
}

TEST(PascalGrammarLayout, Expressions) {
    // At its default, OneConditionPerLine puts each operand and each and/or of an if's condition
    // on its own line, all starting at column 5, just past the "if " that begins in column 2;
    // turning it off keeps the condition on the if's line. The three spacing switches act apart:
    // with operators and assignments off and comparisons on, X:=A+B*C and Y:=A lose their blanks
    // while X = 1 keeps them. Field widths such as X:10:2 keep their colons tight, and open and
    // untyped parameters pass unchanged.
    const TLayoutCase cases[] = {
        {"conditions one per line", "begin if (A>1) and (B<2) or C then D end.\n",
         "begin\n"
         "  if (A>1)\n"
         "     and\n"
         "     (B<2)\n"
         "     or\n"
         "     C then\n"
         "    D\n"
         "end.\n"
         "\x1A"},
        {"conditions on one line", "begin if (A>1) and (B<2) or C then D end.\n",
         "begin\n  if (A>1) and (B<2) or C then\n    D\nend.\n\x1A",
         [](TPasPPrint& e) { e.Options.OneConditionPerLine = false; }},
        {"operator spacing", "begin X := A + B * C; if X = 1 then Y := A and B end.\n",
         "begin\n  X:=A+B*C;\n  if X = 1 then\n    Y:=A and B\nend.\n\x1A",
         [](TPasPPrint& e) {
             e.Options.SpaceAroundOperator = false;
             e.Options.SpaceAroundComparison = true;
             e.Options.SpaceAroundAssignment = false;
         }},
        {"write field widths", "begin WriteLn(X:10:2, Y:5); Str(Z:3, S) end.\n",
         "begin\n  WriteLn(X:10:2, Y:5);\n  Str(Z:3, S)\nend.\n\x1A"},
        {"open parameters",
         "procedure P(const A: array of const; out B, C: Integer; var D);\n"
         "begin\n"
         "end;\n"
         "begin end.\n",
         "procedure P(const A: array of const; out B, C: Integer; var D);\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A"},
    };
    ExpectGrammarFormats(cases);
}

TEST(PascalGrammarLayout, IndentationCaseAndWrapping) {
    // IndentSize 4 puts the levels at four and eight blanks, and rw_upper capitalises reserved
    // words while the identifiers A and B keep their case. At 30 columns the sum breaks after each
    // +, and the continuation lines start in column 12, under FirstValue, the first operand after
    // "  Result := ". In the last entry every use of the variable takes the spelling of its
    // declaration, MyVar, whatever case the source used.
    const TLayoutCase cases[] = {
        {"indent size 4 and upper case", "begin if A then B end.\n",
         "BEGIN\n    IF A THEN\n        B\nEND.\n\x1A",
         [](TPasPPrint& e) {
             e.Options.IndentSize = 4;
             e.Options.Pascal_word_style = rw_upper;
         }},
        {"column limit",
         "begin Result := FirstValue + SecondValue + ThirdValue + FourthValue end.\n",
         "begin\n"
         "  Result := FirstValue +\n"
         "            SecondValue +\n"
         "            ThirdValue +\n"
         "            FourthValue\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.Columns = 30; }},
        {"identifier spelling", "var MyVar: Integer; begin MYVAR := myvar + 1 end.\n",
         "var\n  MyVar: Integer;\n\nbegin\n  MyVar := MyVar + 1\nend.\n\x1A"},
    };
    ExpectGrammarFormats(cases);
}

// A number literal is one word on the output, though the scanner reads its
// parts ("1", ".", "5", "e", "-", "10") as tokens of their own.
TEST(PascalGrammarLayout, NumberLiterals) {
    // In the first entry the constant list wraps after a comma, with continuation lines indented
    // four, and the source's own line break is dropped; each literal, such as 0.577215664901532861
    // or 66666.5e10, moves to the next line whole. At 20 columns the expression breaks only
    // between operands, so $7FFFFFFF, %1010, &17, 1.5e-10 and 2.5E+3 each stay intact and keep
    // their letter case. In the asm block the long mov line is left longer than 30 columns rather
    // than split.
    const TLayoutCase cases[] = {
        {"a number never splits at a wrap",
         "const\nA: array[0..5] of Double = (0.577215664901532861, 0.250000000000000000, "
         "0.386852807234541587,\n0.577215664901532861, 0.577215664901532861, 1.5, 66666.5e10);\n"
         "begin end.\n",
         "const\n"
         "  A: array [0..5] of Double = (0.577215664901532861, 0.250000000000000000,\n"
         "    0.386852807234541587, 0.577215664901532861, 0.577215664901532861, 1.5,\n"
         "    66666.5e10);\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A"},
        {"numbers of every kind",
         "const\nB = $7FFFFFFF + %1010 + &17 - 1.5e-10 * 2.5E+3;\nbegin end.\n",
         "const\n"
         "  B = $7FFFFFFF +\n"
         "  %1010 + &17 -\n"
         "  1.5e-10 * 2.5E+3;\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.Columns = 20; }},
        {"assembler numbers and long lines",
         "procedure P; assembler;\nasm\nmov eax, 0FFFFh\nadd ecx, 1000h\n"
         "mov dword ptr [ebx+eax*4+$12345678], 0FFFFFFFFh\nend;\nbegin end.\n",
         "procedure P;\n"
         "  assembler;\n"
         "asm\n"
         "  mov     eax,0FFFFh\n"
         "  add     ecx,1000h\n"
         "  mov     dword ptr[ebx+eax*4+$12345678],0FFFFFFFFh\n"
         "end;\n"
         "\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.Columns = 30; }},
    };
    ExpectGrammarFormats(cases);
}

// No line ends with a blank, excluded code and the lines of directives
// included; only the lines inside a comment (its text) and those of a
// formatting-off region (kept as written) keep the source's blanks.
TEST(PascalGrammarLayout, NoBlankEndsALine) {
    // The blanks inside the string 'a  ' and after "keep" in the comment survive. The blank before
    // the ; after the string and the blanks after junk in the excluded region go. Between {.wk
    // off} and {.wk on}, "x  :=  1;   " keeps its doubled and trailing blanks, and two blank lines
    // become one. The directives stay in column zero; {.wk off} takes the statement indent while
    // {.wk on} stays at column zero.
    const TLayoutCase cases[] = {
        {"blanks of comments and formatting-off text stay, all others go",
         "begin\n  s := 'a  ' ;   { keep   \n  this }\n{$IFDEF NEVER}\n  junk   \n{$ENDIF}\n"
         "  y := 2;\n{.wk off}\n  x  :=  1;   \n{.wk on}\n  z := 3;\n\n\n  w := 4\nend.\n",
         "begin\n"
         "  s := 'a  '; { keep   \n"
         "  this }\n"
         "{$IFDEF NEVER}\n"
         "  junk\n"
         "{$ENDIF}\n"
         "  y := 2;\n"
         "  {.wk off}\n"
         "  x  :=  1;   \n"
         "{.wk on}\n"
         "  z := 3;\n"
         "\n"
         "  w := 4\n"
         "end.\n"
         "\x1A"},
    };
    ExpectGrammarFormats(cases);
}

TEST(PascalGrammarLayout, BeginEndStyles) {
    // A pair holding one statement is dropped. A pair whose body ends in an if or while-if without
    // an else is kept when the outer if has an else, since without it the else would bind to the
    // inner if. be_add wraps every controlled statement, even a single one, in a pair. With an
    // inserted begin before {$IFDEF X}, the directive lines stay in column zero and the excluded B
    // is left as written, while C is indented.
    const TLayoutCase cases[] = {
        {"begin end removed", "begin if A then begin B end; while C do begin D end end.\n",
         "begin\n  if A then\n    B;\n  while C do\n    D\nend.\n\x1A", UsePairsRemoved},
        {"dangling else keeps its pair",
         "begin if A then begin if B then C end else D; if E then begin while F do if G then H end "
         "else I end.\n",
         "begin\n"
         "  if A then\n"
         "  begin\n"
         "    if B then\n"
         "      C\n"
         "  end\n"
         "  else\n"
         "    D;\n"
         "  if E then\n"
         "  begin\n"
         "    while F do\n"
         "      if G then\n"
         "        H\n"
         "  end\n"
         "  else\n"
         "    I\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"begin end added", "begin if A then B else C; while D do E end.\n",
         "begin\n"
         "  if A then\n"
         "  begin\n"
         "    B\n"
         "  end\n"
         "  else\n"
         "  begin\n"
         "    C\n"
         "  end;\n"
         "  while D do\n"
         "  begin\n"
         "    E\n"
         "  end\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.BeginEnd_Style = be_add; }},
        {"inserted begin before a conditional directive",
         "begin\nif A then\n{$IFDEF X}\nB\n{$ELSE}\nC\n{$ENDIF}\n;\nD\nend.\n",
         "begin\n"
         "  if A then\n"
         "  begin\n"
         "{$IFDEF X}\n"
         "B\n"
         "{$ELSE}\n"
         "    C\n"
         "{$ENDIF}\n"
         "  end;\n"
         "  D\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.BeginEnd_Style = be_add; }},
        {"an added pair around a with in a loop", "begin\nwhile a do with K do x := 1;\nend.\n",
         "begin\n"
         "  while a do\n"
         "  begin\n"
         "    with K do\n"
         "    begin\n"
         "      x := 1\n"
         "    end\n"
         "  end\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.BeginEnd_Style = be_add; }},
        {"a wrap after an added pair",
         "begin\nif a then secname := '.data';\nif (atype=sec_rodata) and (target_info.system in "
         "systems_all_windows + systems_nativent - [system_i8086_win16]) then x := 1;\nend.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "    secname := '.data'\n"
         "  end;\n"
         "  if (atype=sec_rodata)\n"
         "     and\n"
         "     (target_info.system in systems_all_windows + systems_nativent - [\n"
         "     system_i8086_win16]) then\n"
         "  begin\n"
         "    x := 1\n"
         "  end\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.BeginEnd_Style = be_add; }},
        {"a removed pair's body wraps where a plain statement would",
         "begin\ncase C of\n1:\nbegin\nif P then\n"
         "Result := '<p>The expectation given in the Expect request-header' +\n'field not met.'\n"
         "else\nResult := 'none';\nend;\nend;\nend.\n",
         "begin\n"
         "   case C of\n"
         "      1:\n"
         "         if P then\n"
         "            Result := '<p>The expectation given in the Expect request-header' +\n"
         "                      'field not met.'\n"
         "         else\n"
         "            Result := 'none';\n"
         "   end;\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) {
             // Removal is set directly here together with IndentSize 3; the dropped pair's body is
             // laid out as the if would be, and the second string line lines up in column 22, just
             // after "Result := ".
             e.Options.BeginEnd_Style = be_remove;
             e.Options.IndentSize = 3;
         }},
        {"a removed pair after an empty statement leaves no blank line",
         "begin\nif a then begin;\nx := 1;\nend;\ny := 2;\nend.\n",
         "begin\n"
         "  if a then\n"
         "    x := 1;\n"
         "  y := 2\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a removed pair leaves no separator before the end",
         "begin\nwhile a do begin x := 1; end;\nend.\n",
         "begin\n"
         "  while a do\n"
         "    x := 1\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a removed pair around an if in an else part",
         "begin\n  if a then begin\n    if b then\n      c\n    else\n      d;\n  end else begin\n"
         "    if e then\n      f\n    else\n      g;\n  end;\nend.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "    if b then\n"
         "      c\n"
         "    else\n"
         "      d\n"
         "  end\n"
         "  else\n"
         "  if e then\n"
         "    f\n"
         "  else\n"
         "    g\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a removed pair before else leaves no separator",
         "begin\n  if a then\n  begin\n    case b of\n      1: c;\n    end;\n  end\n  else\n    "
         "d;\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "    case b of\n"
         "      1:\n"
         "        c;\n"
         "    end\n"
         "  else\n"
         "    d\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a with after a with whose pair was removed",
         "begin\n    T:=A;\n      with T.D do\n        begin\n          AddUnit(1);\n        end;\n"
         "    T:=B;\n      with T.D do\n        begin\n          X(1);\n          Y(2);\n"
         "        end;\n    T:=C;\nend.\n",
         "begin\n"
         "  T := A;\n"
         "  with T.D do\n"
         "    AddUnit(1);\n"
         "  T := B;\n"
         "  with T.D do\n"
         "  begin\n"
         "    X(1);\n"
         "    Y(2)\n"
         "  end;\n"
         "  T := C\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a removed pair around a with after do",
         "begin\n  for I := 0 to C do\n  begin\n    with T(I) do\n    begin\n      if N = 1 then\n"
         "      begin\n        P := 1;\n        Q := 2;\n      end;\n    end;\n  end;\nend.\n",
         "begin\n"
         "  for I := 0 to C do\n"
         "  with T(I) do\n"
         "    if N=1 then\n"
         "    begin\n"
         "      P := 1;\n"
         "      Q := 2\n"
         "    end\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a removed pair around a wrapped statement",
         "begin\n  if assigned(x) then\n    begin\n      procname:=1;\n      if isenum then\n"
         "        begin\n          "
         "inserttypeconv_explicit(tsetelementnode(right).right,tcpuenumdef("
         "tenumdef(tsetelementnode(right).right.resultdef).getbasedef).classdef);\n        end\n"
         "      else\n        begin\n          "
         "inserttypeconv_explicit(tsetelementnode(right).right,s32inttype);\n        end;\n"
         "      z := 1;\n    end;\nend.\n",
         "begin\n"
         "  if assigned(x) then\n"
         "  begin\n"
         "    procname := 1;\n"
         "    if isenum then\n"
         "      inserttypeconv_explicit(tsetelementnode(right).right, tcpuenumdef(tenumdef\n"
         "                (tsetelementnode(right).right.resultdef).getbasedef).classdef)\n"
         "    else\n"
         "      inserttypeconv_explicit(tsetelementnode(right).right, s32inttype);\n"
         "    z := 1\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"comments before a removed begin stand in the statement's column",
         "begin\nif a then\n{ c }\nbegin\nx := 1;\nend;\nwhile b do\n// one\n{ two\n  lines }\n"
         "(* three *)\nbegin\ny := 2;\nend;\nif c then\nz := 3\nelse\n{ e }\nbegin\nw := 4;\n"
         "end;\nend.\n",
         "begin\n"
         "  if a then\n"
         "    { c }\n"
         "    x := 1;\n"
         "  while b do\n"
         "    // one\n"
         "    { two\n"
         "  lines }\n"
         "    (* three *)\n"
         "    y := 2;\n"
         "  if c then\n"
         "    z := 3\n"
         "  else\n"
         "    { e }\n"
         "    w := 4\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"comments at a removed pair's begin and end",
         "begin\nif a then { t } begin\nx := 1;\nend { e };\nif b then\nbegin { b }\ny := 2;\n"
         "end;\nif c then\nbegin\nz := 3;\nend\n{ before else }\nelse\nw := 4;\n"
         "while d do\nbegin\nv := 5;\nend;\n{ after }\nu := 6;\nend.\n",
         "begin\n"
         "  if a then { t }\n"
         "    x := 1 { e }\n"
         "  ;\n"
         "  if b then\n"
         "  begin { b }\n"
         "    y := 2\n"
         "  end;\n"
         "  if c then\n"
         "    z := 3\n"
         "  { before else }\n"
         "  else\n"
         "    w := 4;\n"
         "  while d do\n"
         "    v := 5;\n"
         "  { after }\n"
         "  u := 6\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"comments before a removed begin around a with",
         "begin\nif a then\n{ c }\nbegin\nwith K do\nx := 1;\nend;\nend.\n",
         "begin\n"
         "  if a then\n"
         "  { c }\n"
         "  with K do\n"
         "    x := 1\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) {
             // With IndentWith off, both the comment before the removed begin and the with stay in
             // the if's column instead of moving one level in.
             e.Options.BeginEnd_Style = be_remove;
             e.Options.IndentWith = false;
         }},
        {"a comment before a removed begin in a case branch",
         "begin\ncase a of\n1:\n{ c }\nbegin\nx := 1;\nend;\nend;\nend.\n",
         "begin\n"
         "  case a of\n"
         "    1:\n"
         "      { c }\n"
         "      x := 1;\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a comment before a removed begin under fs_np",
         "begin\nif a then\n{ c }\nbegin\nx := 1;\nend;\nend.\n",
         "begin\n"
         "  if a then\n"
         "    { c }\n"
         "    x := 1\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) {
             // Under fs_np the comment before the removed begin still moves one level in with the
             // statement, as it does in the earlier entry without this style.
             e.Options.BeginEnd_Style = be_remove;
             e.Options.Format_Style = fs_np;
         }},
        {"a begin after the formatting-off marker stays as written",
         "begin\nif a then\n{.wk off}\n  begin\n x := 1;\n  end;\n{.wk on}\nif b then\n"
         "  {.wk off}\n  begin\n  x := 1;\n  end;\n  {.wk on}\nend.\n",
         "begin\n"
         "  if a then\n"
         "  {.wk off}\n"
         "  begin\n"
         " x := 1;\n"
         "  end;\n"
         "{.wk on}\n"
         "  if b then\n"
         "  {.wk off}\n"
         "  begin\n"
         "  x := 1;\n"
         "  end;\n"
         "  {.wk on}\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"the formatting-on marker before a removed begin stays as written",
         "begin\n{.wk off}\nif a then\n   {.wk on}\n  begin\n x := 1;\n  end;\nend.\n",
         "begin\n"
         "  {.wk off}\n"
         "if a then\n"
         "   {.wk on}\n"
         "    x := 1\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"comments before a removed begin and excluded code",
         "begin\nif a then\n{$IFDEF X}\nfoo\n{$ENDIF}\n{ c }\nbegin\nx := 1;\nend;\nif b then\n{ d "
         "}\n"
         "{$IFDEF X}\nfoo\n{$ENDIF}\nbegin\nx := 1;\nend;\nend.\n",
         "begin\n"
         "  if a then\n"
         "{$IFDEF X}\n"
         "foo\n"
         "{$ENDIF}\n"
         "    { c }\n"
         "    x := 1;\n"
         "  if b then\n"
         "  { d }\n"
         "{$IFDEF X}\n"
         "foo\n"
         "{$ENDIF}\n"
         "  begin\n"
         "    x := 1\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
    };
    // A removed pair takes its ; along, so nothing is left before end or else, and a begin; leaves
    // no blank line. A with's pair holding two statements stays while one holding one goes, and a
    // with whose pair was dropped after do stays in the loop's column. Comments before a removed
    // begin take the statement's indent, the later lines of a multi-line comment keep their
    // column, and a comment beside begin or end stays on that line, leaving the ; alone below. A
    // begin inside or just after a formatting-off region stays as written, and a begin right after
    // excluded code keeps its pair.
    ExpectGrammarFormats(cases);
}

// Pairs removed inside removed pairs, each of which lays its body out again:
// a deep chain comes out as plain statements, the same on a second run.
TEST(PascalGrammarLayout, DeeplyNestedRemovedPairs) {
    // The source nests thirty "if A then begin" around B, and the expected text is built in the
    // same loops.
    const int depth = 30;
    std::string input = "begin ";
    std::string expected = "begin\n";
    for (int level = 0; level < depth; ++level) {
        input += "if A then begin ";
        // Level n sits at 2 + 2n blanks: the first if at 2, the thirtieth (level 29) at 60.
        expected += std::string(2 + 2 * level, ' ') + "if A then\n";
    }
    input += "B";
    // B goes one level below the last if, at 2 + 2 * 30 = 62 blanks.
    expected += std::string(2 + 2 * depth, ' ') + "B\n";
    // All thirty ends close removed pairs, so none of them shows in the expected text.
    for (int level = 0; level < depth; ++level)
        input += " end";
    input += " end.\n";
    // Only the outer block's end is left.
    expected += "end.\n\x1A";
    // The c_str() pointers stay valid only while input and expected are alive and unchanged, which
    // holds until the test ends.
    const TLayoutCase cases[] = {
        {"thirty removed pairs", input.c_str(), expected.c_str(), UsePairsRemoved},
    };
    ExpectGrammarFormats(cases);
}

// The ";" that ended a removed pair's body goes with the pair, also where
// empty statements are kept: after the pair it would stand before a second
// ";" or an else, which a case branch or an if does not take.
TEST(PascalGrammarLayout, ARemovedPairTakesTheSeparatorsOfItsBody) {
    // Removal together with EmptyStatements false, the setting under which A;;; is kept as written
    // in the empty-statement cases.
    const auto pairsRemovedSemicolonsKept = [](TPasPPrint& engine) {
        engine.Options.BeginEnd_Style = be_remove;
        engine.Options.EmptyStatements = false;
    };
    // Even so, branch 2's "i := 3;;" comes out as "i := 3;". The ; after each dropped pair is the
    // one the case branch or if needs. Branch 3, with no ; in the source, gets none, and the while
    // keeps the ; that followed its pair.
    const TLayoutCase cases[] = {
        {"case branches and an if",
         "begin\n  case i of\n    1: begin i := 2; end;\n    2: begin i := 3;; end;\n"
         "    3: begin i := 4; end\n  end;\n"
         "  if i = 1 then begin i := 6; end else i := 7;\n  while i > 0 do begin i := i - 1; end;\n"
         "end.\n",
         "begin\n"
         "  case i of\n"
         "    1:\n"
         "      i := 2;\n"
         "    2:\n"
         "      i := 3;\n"
         "    3:\n"
         "      i := 4\n"
         "  end;\n"
         "  if i=1 then\n"
         "    i := 6\n"
         "  else\n"
         "    i := 7;\n"
         "  while i>0 do\n"
         "    i := i - 1;\n"
         "end.\n\x1A",
         pairsRemovedSemicolonsKept},
    };
    ExpectGrammarFormats(cases);
}

// A ";" where no statement or declaration ends is left out or written, but
// the comments before it always stay.
TEST(PascalGrammarLayout, StraySeparators) {
    // The lone ; after {keep me} is left out. After routine P, the ; behind {c} is written on a
    // line of its own, while in the unit with no routine the same {c};end. loses it. A stray ;
    // first in a file and one in an empty initialization are dropped too, and each comment stays
    // in place.
    const TLayoutCase cases[] = {
        {"stray separators among routines",
         "unit U;\ninterface\nimplementation\n{keep me}\n;\nprocedure P;\nbegin\nend;\n{c};end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{keep me}\n"
         "procedure P;\n"
         "begin\n"
         "end;\n"
         "{c}\n"
         ";\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"a stray separator first in a file", "{c} ;\nvar x: integer;\nbegin\nend.\n",
         "{c}\nvar\n  x: integer;\n\nbegin\nend.\n\x1A"},
        {"a separator that goes from an empty initialization",
         "unit U;\ninterface\nimplementation\ninitialization\n;\nend.\n",
         "unit U;\n\ninterface\n\nimplementation\n\ninitialization\n\n\nend.\n\x1A"},
        {"a stray separator before the end of a unit",
         "unit U;\ninterface\nimplementation\n{c};end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{c}\n"
         "end.\n"
         "\x1A"},
    };
    ExpectGrammarFormats(cases);
}

TEST(PascalGrammarLayout, EmptyStatementsAndBlankLines) {
    // Collapsing is the default: A;;; becomes A; and the ; before end goes as well, while with
    // EmptyStatements false both stay. The ; before {$IFDEF NEVER} stays on A's line along with
    // the directives and B. By default three blank lines keep only one, and Keep_EmptyLines 0
    // drops them all.
    const TLayoutCase cases[] = {
        {"empty statements kept", "begin A;;; B; end.\n", "begin\n  A;;;\n  B;\nend.\n\x1A",
         [](TPasPPrint& e) { e.Options.EmptyStatements = false; }},
        {"empty statements collapsed", "begin A;;; B; end.\n", "begin\n  A;\n  B\nend.\n\x1A"},
        {"; kept before code another configuration compiles",
         "begin A; {$IFDEF NEVER} B {$ENDIF} end.\n",
         "begin\n  A; {$IFDEF NEVER} B {$ENDIF}\nend.\n\x1A"},
        {"blank lines kept", "begin\nA;\n\n\n\nB\nend.\n", "begin\n  A;\n\n  B\nend.\n\x1A"},
        {"blank lines dropped", "begin\nA;\n\n\nB\nend.\n", "begin\n  A;\n  B\nend.\n\x1A",
         [](TPasPPrint& e) { e.Options.Keep_EmptyLines = 0; }},
    };
    ExpectGrammarFormats(cases);
}

// A ";" at the end of an include file stays before the includer's end: the
// include may stand elsewhere before a statement that needs it.
TEST(PascalGrammarLayout, TheSemicolonThatEndsAnIncludeStays) {
    TTempFolder folder;
    TScopedDictionary dictionary;
    // The include's single statement ends in ;, and the includer has no ; after the directive, so
    // the only ; before end comes from the include.
    WriteTextFile(folder / "src/tail.inc", "x := 1;\n");
    const TFormatRun run = FormatWithGrammar(folder, "begin\n  {$I tail.inc}\nend.\n");
    // ASSERT ends the test on failure and prints every warning, so the result file is read only
    // after a successful run.
    ASSERT_TRUE(run.Result) << run.Warnings.AllText();
    // The formatted include, written under results, keeps its ; although in the includer it stands
    // last before end.
    EXPECT_EQ(TrimmedLines(ReadTextFile(folder / "results/tail.inc")), "x := 1;\n");
}

TEST(PascalGrammarLayout, CaseLabels) {
    // RightAlignCases lines labels up on the widest, 12345, so 1:, 100: and 12345: end in the same
    // column and every branch starts in column 13. With both switches off, each branch shares its
    // label's line and the labels stay in the column of case.
    const TLayoutCase cases[] = {
        {"right aligned case labels", "begin case X of 1: A; 100: B; 12345: C end end.\n",
         "begin\n"
         "  case X of\n"
         "        1:\n"
         "             A;\n"
         "      100:\n"
         "             B;\n"
         "    12345:\n"
         "             C\n"
         "  end\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.RightAlignCases = true; }},
        {"case without new line after labels", "begin case X of 1: A; 2: B end end.\n",
         "begin\n  case X of\n  1: A;\n  2: B\n  end\nend.\n\x1A",
         [](TPasPPrint& e) {
             e.Options.NLAfterEachSwitch = false;
             e.Options.IndentEachSwitch = false;
         }},
    };
    ExpectGrammarFormats(cases);
}

// Options for the second end-comment case: end comments on, wrapped lines indented, and a
// 20-column limit narrower than the 22 characters of "procedure LongerName1;".
void EndCommentsOnNarrowWrappedLines(TPasPPrint& e) {
    e.Options.CommentBeginEnd = true;
    e.Options.IndentWrapped = true;
    e.Options.Columns = 20;
}

TEST(PascalGrammarLayout, EndComments) {
    // The comments after begin and end; repeat the routine name, and the one after an if's end;
    // repeats its condition with the literal's contents left out, as { S='' }, since the } inside
    // the literal would otherwise close the comment. In the narrow case the heading wraps after
    // procedure, and the begin comment moves to its own line at indent 2.
    const TLayoutCase cases[] = {
        {"end comments", "procedure P;\nbegin\nif S = '}' then begin A end;\nend;\nbegin end.\n",
         "procedure P;\n"
         "begin { P }\n"
         "  if S='}' then\n"
         "  begin\n"
         "    A\n"
         "  end; { S='' }\n"
         "end; { P }\n"
         "\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A",
         [](TPasPPrint& e) { e.Options.CommentBeginEnd = true; }},
        // Too long for the keyword's line, the comment starts a line of its own
        // at the indentation, where a second run places it, not at a
        // continuation line's.
        {"end comments that do not fit", "procedure LongerName1;\nbegin\nA;\nend;\nbegin end.\n",
         "procedure\n  LongerName1;\nbegin\n"
         "  { LongerName1 }\n"
         "  A\n"
         "end; { LongerName1 }\n\n\nbegin\nend.\n\x1A",
         EndCommentsOnNarrowWrappedLines},
    };
    ExpectGrammarFormats(cases);
}

// Where comments and directives go, so that a second run finds them where it
// would put them itself.
TEST(PascalGrammarLayout, CommentPlacement) {
    // A trailing comment stays on its statement's line even past the limit, and the ; before it
    // goes. A comment after a heading's ; stays on that line rather than after the blank line that
    // follows. A comment after and stays on the operator's line, and a directive after if ends
    // that line, pushing (A<>nil) down. A comment after the last end of a case's else stays beside
    // that end, and ); after a // comment moves to the next line, since anything after // on its
    // line would be comment text.
    const TLayoutCase cases[] = {
        {"a trailing comment never wraps",
         "begin\nLongName := 1; { a trailing comment that runs well past the column limit of the "
         "line }\nend.\n",
         "begin\n"
         "  LongName := 1 { a trailing comment that runs well past the column limit of the line "
         "}\n"
         "end.\n"
         "\x1A"},
        {"a trailing comment goes back over blank lines begun",
         "unit U;\ninterface\nprocedure P; { after the heading }\n\nprocedure Q;\n"
         "implementation\nend.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "procedure P; { after the heading }\n"
         "\n"
         "procedure Q;\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"a comment after an operator line", "begin\nif (A<>nil) and { valid }\nB then C\nend.\n",
         "begin\n"
         "  if (A<>nil)\n"
         "     and { valid }\n"
         "  B then\n"
         "    C\n"
         "end.\n"
         "\x1A"},
        {"a directive on a continuation line",
         "begin\nif {$ifndef X}(A<>nil) and{$endif}\nB then C\nend.\n",
         "begin\n"
         "  if {$ifndef X}\n"
         "  (A<>nil)\n"
         "     and {$endif}\n"
         "  B then\n"
         "    C\n"
         "end.\n"
         "\x1A"},
        {"a comment after the last statement of a case's else",
         "begin case X of 1: A; else if B then begin C end else begin D end { last } end end.\n",
         "begin\n"
         "  case X of\n"
         "    1:\n"
         "      A;\n"
         "  else\n"
         "    if B then\n"
         "    begin\n"
         "      C\n"
         "    end\n"
         "    else\n"
         "    begin\n"
         "      D\n"
         "    end { last }\n"
         "  end\n"
         "end.\n"
         "\x1A"},
        {"no token joins a line comment",
         "type R = record case B: Boolean of\nfalse: (X: Integer; // note\n);\nend;\nbegin end.\n",
         "type\n"
         "  R = record\n"
         "    case B: Boolean of\n"
         "      false:\n"
         "        (X: Integer; // note\n"
         "        );\n"
         "  end;\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A"},
    };
    ExpectGrammarFormats(cases);
}

TEST(PascalGrammarLayout, Declarations) {
    // Routine directives such as inline and deprecated 'use Q' move to a line of their own
    // indented two, while a constant's deprecated stays on its line. The variant record puts each
    // label and field list on its own line. Visibility keywords stay in the type's column with
    // members one level in. The array constant of records opens each ( on its own line, and array[
    // gains a blank while string[20] does not. The var list breaks after every comma, while the
    // record's A, B stays together.
    const TLayoutCase cases[] = {
        {"enumeration values, hints, inline and untyped out",
         "unit U;\ninterface\ntype TE = (A = 1, B, C = 4);\nconst K = 1 deprecated;\n"
         "function F(out Buffer; N: Integer): Integer; inline;\n"
         "procedure P; deprecated 'use Q';\nimplementation\nend.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "type\n"
         "  TE = (A = 1, B, C = 4);\n"
         "\n"
         "const\n"
         "  K = 1 deprecated;\n"
         "\n"
         "function F(out Buffer; N: Integer): Integer;\n"
         "  inline;\n"
         "\n"
         "procedure P;\n"
         "  deprecated 'use Q';\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"declarations",
         "type\n"
         "TR=record A,B:Integer;case K:Byte of 0:(C:Integer);1:(D:Char) end;\n"
         "TC=class;\n"
         "TM=class of TC;\n"
         "TC=class(TObject)\n"
         "private\n"
         "F:Integer;\n"
         "public\n"
         "procedure M;virtual;\n"
         "property P:Integer read F write F;\n"
         "end;\n"
         "const\n"
         "N=10;\n"
         "V:array[0..1] of TR=((A:1;B:2),(A:3;B:4));\n"
         "var\n"
         "A,B,C:string[20];\n"
         "begin end.\n",
         "type\n"
         "  TR = record\n"
         "    A, B: Integer;\n"
         "    case K: Byte of\n"
         "      0:\n"
         "        (C: Integer);\n"
         "      1:\n"
         "        (D: Char)\n"
         "  end;\n"
         "  TC = class;\n"
         "  TM = class of TC;\n"
         "  TC = class(TObject)\n"
         "  private\n"
         "    F: Integer;\n"
         "  public\n"
         "    procedure M;\n"
         "      virtual;\n"
         "    property P: Integer read F write F;\n"
         "  end;\n"
         "\n"
         "const\n"
         "  N = 10;\n"
         "  V: array [0..1] of TR = (\n"
         "    (\n"
         "      A: 1; B: 2),\n"
         "    (\n"
         "      A: 3; B: 4));\n"
         "\n"
         "var\n"
         "  A,\n"
         "  B,\n"
         "  C: string[20];\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A"},
    };
    ExpectGrammarFormats(cases);
}

// Classic Delphi forms that a narrower reading of the grammar refuses.
TEST(PascalGrammarLayout, ClassicDelphiForms) {
    // The conditional types are chosen by {$IFDEF}; there the text after {$ELSE} moves to a new
    // line and the ; drops to its own line. Both line up in column 9 for TBuf and 11 for TRange,
    // just past each name's " = ". Calling-convention directives such as cdecl; varargs; external
    // 'libc' gather on one indented line, a method resolution clause gets blanks around =, and
    // constants named Private and Public stay declarations.
    const TLayoutCase cases[] = {
        {"hint directive on the unit heading",
         "unit U platform;\ninterface\nimplementation\nend.\n",
         "unit U platform;\n\ninterface\n\nimplementation\n\nend.\n\x1A"},
        {"varargs directive",
         "unit U;\ninterface\n"
         "function Printf(Format:PChar):Integer;cdecl;varargs;external 'libc';\n"
         "implementation\nend.\n",
         "unit U;\n\ninterface\n\n"
         "function Printf(Format: PChar): Integer;\n"
         "  cdecl; varargs; external 'libc';\n\n"
         "implementation\n\nend.\n\x1A"},
        {"method resolution clause of a function",
         "unit U;\ninterface\ntype\nTC=class(TInterfacedObject,IFoo)\n"
         "function IFoo.Count=GetCount;\nfunction GetCount:Integer;\nend;\n"
         "implementation\nend.\n",
         "unit U;\n\ninterface\n\ntype\n"
         "  TC = class(TInterfacedObject, IFoo)\n"
         "    function IFoo.Count = GetCount;\n"
         "    function GetCount: Integer;\n"
         "  end;\n\n"
         "implementation\n\nend.\n\x1A"},
        {"exports clause after a section of the interface",
         "unit U;\ninterface\nconst\nK=1;\nexports F name 'f';\nimplementation\nend.\n",
         "unit U;\n\ninterface\n\nconst\n  K = 1;\n\n"
         "exports\n  F name 'f';\n\n"
         "implementation\n\nend.\n\x1A"},
        {"a conditional type whose branch left out holds a subrange",
         "unit U;\ninterface\ntype\n"
         "TBuf = {$IFDEF DOTNET}array[0..0] of Char{$ELSE}PChar{$ENDIF};\n"
         "TRange = {$IFDEF WIN32}0..9{$ELSE}Byte{$ENDIF};\n"
         "implementation\nend.\n",
         "unit U;\n\ninterface\n\ntype\n"
         "  TBuf = {$IFDEF DOTNET}array[0..0] of Char{$ELSE}\n"
         "         PChar {$ENDIF}\n"
         "         ;\n"
         "  TRange = {$IFDEF WIN32}\n"
         "           0..9 {$ELSE}Byte{$ENDIF}\n"
         "           ;\n\n"
         "implementation\n\nend.\n\x1A"},
        {"constants named like visibility directives",
         "unit U;\ninterface\nconst\nPrivate=1;\nPublic=2;\nimplementation\nend.\n",
         "unit U;\n\ninterface\n\nconst\n  Private = 1;\n  Public = 2;\n\n"
         "implementation\n\nend.\n\x1A"},
    };
    ExpectGrammarFormats(cases);
}

TEST(PascalGrammarLayout, Assembler) {
    // A label such as @@1: goes on its own line at the instruction indent. Each mnemonic is padded
    // to eight columns, the blanks after commas and before [ are dropped, and the assembler
    // directive moves to its own line under the heading.
    const TLayoutCase cases[] = {
        {"assembler",
         "procedure P; assembler;\n"
         "asm\n"
         "mov eax, dword ptr [edx]\n"
         "@@1: dec ecx\n"
         "jnz @@1\n"
         "end;\n"
         "begin end.\n",
         "procedure P;\n"
         "  assembler;\n"
         "asm\n"
         "  mov     eax,dword ptr[edx]\n"
         "  @@1:\n"
         "  dec     ecx\n"
         "  jnz     @@1\n"
         "end;\n"
         "\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A"},
    };
    ExpectGrammarFormats(cases);
}

}  // namespace
