// Begin/end pairs added (be_add) and removed (be_remove) next to conditional
// regions: a pair encloses its statement whole in every configuration the
// directives can select, or is not added; a pair whose removal would change
// what a region holds stays. WIN32 is defined by default, FPC and X are not,
// so each shape is read once with its first branch compiled and once with a
// later one.

#include <gtest/gtest.h>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// The expected texts show when a pair is added: only when the statement ends at the same place in
// every configuration. A region wholly inside the statement, as in b(1 {$ifdef x}, 2 {$endif}),
// gets a pair. So does a region that spans every branch before the statement's separator. A region
// whose branches carry their own separator, hold an else, or sit between then and its statement
// gets none. The text of a branch that is not compiled stays as written at column zero, while the
// compiled branch is indented.
TEST(PairsAroundConditionals, AddedPairs) {
    // Each entry gives a name, the input, the expected output and the layout option. Directives on
    // fpc or x select the later branch and those on WIN32 the first, so each shape is checked once
    // per compiled branch, either as a separate case or as a second statement in the same input.
    // In the first two cases, writeln(1) after then still gets its pair because no region touches
    // it. Among the case branches, 2 and 3 are wrapped, while 1 and 4 are left bare because their
    // regions contain a separator.
    const TLayoutCase cases[] = {
        {"a region in each branch after else",
         "begin\n"
         "if a then writeln(1) else\n"
         "{$ifdef fpc}\n"
         "writeln(2);\n"
         "{$else}\n"
         "writeln(3);\n"
         "{$endif}\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "    writeln(1)\n"
         "  end\n"
         "  else\n"
         "{$ifdef fpc}\n"
         "writeln(2);\n"
         "{$else}\n"
         "    writeln(3);\n"
         "{$endif}\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"the same with the first branch compiled",
         "begin\n"
         "if a then writeln(1) else\n"
         "{$ifdef WIN32}\n"
         "writeln(2);\n"
         "{$else}\n"
         "writeln(3);\n"
         "{$endif}\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "    writeln(1)\n"
         "  end\n"
         "  else\n"
         "{$ifdef WIN32}\n"
         "    writeln(2);\n"
         "{$else}\n"
         "writeln(3);\n"
         "{$endif}\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"a region in each branch after then",
         "begin\n"
         "if a then\n"
         "{$ifdef fpc}\n"
         "b;\n"
         "{$else}\n"
         "c;\n"
         "{$endif}\n"
         "d;\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "{$ifdef fpc}\n"
         "b;\n"
         "{$else}\n"
         "    c;\n"
         "{$endif}\n"
         "  d\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"a region in each branch after do",
         "begin\n"
         "while a do\n"
         "{$ifdef WIN32}\n"
         "b;\n"
         "{$else}\n"
         "c;\n"
         "{$endif}\n"
         "d;\n"
         "end.\n",
         "begin\n"
         "  while a do\n"
         "{$ifdef WIN32}\n"
         "    b;\n"
         "{$else}\n"
         "c;\n"
         "{$endif}\n"
         "  d\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"a region around the whole statement",
         "begin\n"
         "if a then\n"
         "{$ifdef WIN32}\n"
         "b\n"
         "{$else}\n"
         "c\n"
         "{$endif};\n"
         "d;\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "{$ifdef WIN32}\n"
         "    b\n"
         "{$else}\n"
         "c\n"
         "{$endif}\n"
         "  end;\n"
         "  d\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"a region inside the statement",
         "begin\n"
         "if a then b(1 {$ifdef x}, 2 {$endif});\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "    b(1 {$ifdef x}, 2 {$endif}\n"
         "    )\n"
         "  end\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"a region that continues the statement",
         "begin\n"
         "if a then x := 1 {$ifdef x} + 2 {$endif};\n"
         "while a do x := 1 {$ifdef WIN32} + 2 {$endif};\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "    x := 1 {$ifdef x} + 2 {$endif}\n"
         "  end;\n"
         "  while a do\n"
         "  begin\n"
         "    x := 1 {$ifdef WIN32}\n"
         "         + 2 {$endif}\n"
         "  end\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"a region around else",
         "begin\n"
         "if a then b\n"
         "{$ifdef x}\n"
         "else c\n"
         "{$endif};\n"
         "if a then b\n"
         "{$ifdef WIN32}\n"
         "else c\n"
         "{$endif};\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "    b\n"
         "{$ifdef x}\n"
         "else c\n"
         "{$endif}\n"
         "    ;\n"
         "  if a then\n"
         "    b\n"
         "{$ifdef WIN32}\n"
         "  else\n"
         "    c\n"
         "{$endif}\n"
         "    ;\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"a region between then and its statement",
         "begin\n"
         "if a then\n"
         "{$ifdef x}\n"
         "b;\n"
         "{$endif}\n"
         "c;\n"
         "if a then\n"
         "{$ifdef WIN32}\n"
         "if b then\n"
         "{$endif}\n"
         "c;\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "{$ifdef x}\n"
         "b;\n"
         "{$endif}\n"
         "    c;\n"
         "  if a then\n"
         "{$ifdef WIN32}\n"
         "    if b then\n"
         "{$endif}\n"
         "      c\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"an inner if whose else is in a region",
         "begin\n"
         "if a then if b then c\n"
         "{$ifdef x}\n"
         "else d\n"
         "{$endif};\n"
         "if a then if b then c\n"
         "{$ifdef WIN32}\n"
         "else d\n"
         "{$endif};\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "    if b then\n"
         "      c\n"
         "{$ifdef x}\n"
         "else d\n"
         "{$endif}\n"
         "      ;\n"
         "  if a then\n"
         "    if b then\n"
         "      c\n"
         "{$ifdef WIN32}\n"
         "    else\n"
         "      d\n"
         "{$endif}\n"
         "      ;\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"regions in case branches",
         "begin\n"
         "case i of\n"
         "1: {$ifdef x} a; {$else} b; {$endif}\n"
         "2: c;\n"
         "3: {$ifdef WIN32} d {$else} e {$endif};\n"
         "4: {$ifdef WIN32} f; {$endif}\n"
         "end;\n"
         "end.\n",
         "begin\n"
         "  case i of\n"
         "    1: {$ifdef x} a; {$else}\n"
         "    b; {$endif}\n"
         "    2:\n"
         "      begin\n"
         "        c\n"
         "      end;\n"
         "    3:\n"
         "      begin {$ifdef WIN32}\n"
         "        d {$else} e {$endif}\n"
         "      end;\n"
         "    4: {$ifdef WIN32}\n"
         "      f; {$endif}\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
    };
    // Both tables go through the same helper, and only the option in each entry tells adding from
    // removing.
    ExpectGrammarFormats(cases);
}

// Under UsePairsRemoved, every pair in these inputs stays. In the first case, the else after end
// belongs to if a only because of the pair; without the pair, Pascal binds it to the inner if b
// wherever the region is compiled, so the pair is kept whichever branch is read. In the second
// case, the region inside the pair holds statements ending in separators, and in the WIN32 input
// both b; and c are compiled, so the pair cannot go.
TEST(PairsAroundConditionals, RemovedPairs) {
    // Besides keeping the pairs, the expected texts move the separator that ends each if statement
    // onto its own line after {$endif}, indented to the depth the compiled branch gives.
    const TLayoutCase cases[] = {
        {"an else in a region after the pair",
         "begin\n"
         "if a then begin if b then c end\n"
         "{$ifdef x}\n"
         "else d\n"
         "{$endif};\n"
         "if a then begin if b then c end\n"
         "{$ifdef WIN32}\n"
         "else d\n"
         "{$endif};\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "    if b then\n"
         "      c\n"
         "  end\n"
         "{$ifdef x}\n"
         "else d\n"
         "{$endif}\n"
         "  ;\n"
         "  if a then\n"
         "  begin\n"
         "    if b then\n"
         "      c\n"
         "  end\n"
         "{$ifdef WIN32}\n"
         "  else\n"
         "    d\n"
         "{$endif}\n"
         "    ;\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
        {"a region in each branch inside the pair",
         "begin\n"
         "if a then begin\n"
         "{$ifdef x}\n"
         "b;\n"
         "{$else}\n"
         "c;\n"
         "{$endif}\n"
         "end;\n"
         "if a then begin\n"
         "{$ifdef WIN32}\n"
         "b;\n"
         "{$endif}\n"
         "c\n"
         "end;\n"
         "end.\n",
         "begin\n"
         "  if a then\n"
         "  begin\n"
         "{$ifdef x}\n"
         "b;\n"
         "{$else}\n"
         "    c;\n"
         "{$endif}\n"
         "  end;\n"
         "  if a then\n"
         "  begin\n"
         "{$ifdef WIN32}\n"
         "    b;\n"
         "{$endif}\n"
         "    c\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
    };
    // No definitions are changed here, so the defaults decide which branch of each region is read.
    ExpectGrammarFormats(cases);
}

}  // namespace
