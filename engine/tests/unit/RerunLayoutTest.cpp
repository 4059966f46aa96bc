// Layouts that a second run must find as the first one left them, whatever
// the options change between the runs' inputs: a pair that be_add inserts is
// a written pair the next time, a pair that be_remove takes out leaves a
// plain statement, and an end comment that follows such a pair reads as the
// written one's. Each case runs over its own output again and keeps every
// token (see ExpectGrammarFormats).

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/support/EngineTestKit.h"

namespace {

void PairsRemovedEmptyStatementsKept(TPasPPrint& engine) {
    UsePairsRemoved(engine);
    engine.Options.EmptyStatements = false;
}

TEST(RerunLayout, ALineEndCommentAfterAnAddedPairEndsItsLineOnce) {
    const TLayoutCase cases[] = {
        {"before the end of a try's finally part",
         "begin\n"
         "try\n"
         "if A then B; // first\n"
         "finally\n"
         "if A then C; // last\n"
         "end;\n"
         "end.\n",
         "begin\n"
         "  try\n"
         "    if A then\n"
         "    begin\n"
         "      B\n"
         "    end // first\n"
         "  finally\n"
         "    if A then\n"
         "    begin\n"
         "      C\n"
         "    end // last\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"before the end of a try's handler",
         "begin\n"
         "try\n"
         "A\n"
         "except\n"
         "on E: Exception do if A then B; // last\n"
         "end;\n"
         "end.\n",
         "begin\n"
         "  try\n"
         "    A\n"
         "  except\n"
         "    on E: Exception do\n"
         "      if A then\n"
         "      begin\n"
         "        B\n"
         "      end; // last\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
        {"before the end of a try's plain handler part",
         "begin\n"
         "try\n"
         "A\n"
         "except\n"
         "if A then B; // last\n"
         "end;\n"
         "end.\n",
         "begin\n"
         "  try\n"
         "    A\n"
         "  except\n"
         "    if A then\n"
         "    begin\n"
         "      B\n"
         "    end // last\n"
         "  end;\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
    };
    ExpectGrammarFormats(cases);
}

TEST(RerunLayout, TheBlankLineBeforeUntilStaysAfterAnAddedPair) {
    const TLayoutCase cases[] = {
        {"a line-end comment after the pair",
         "begin\n"
         "repeat\n"
         "while A do B; // last\n"
         "\n"
         "until C;\n"
         "end.\n",
         "begin\n"
         "  repeat\n"
         "    while A do\n"
         "    begin\n"
         "      B\n"
         "    end; // last\n"
         "\n"
         "  until C\n"
         "end.\n"
         "\x1A",
         UsePairsAdded},
    };
    ExpectGrammarFormats(cases);
}

TEST(RerunLayout, APairAroundALoopOverAnIfWithItsElseGoesInTheFirstRun) {
    const char* const input =
        "begin\n"
        "if A then\n"
        "begin\n"
        "for I := 1 to 2 do\n"
        "begin\n"
        "if B then C else D;\n"
        "end;\n"
        "end\n"
        "else\n"
        "E;\n"
        "while A do\n"
        "begin\n"
        "with R do\n"
        "begin\n"
        "if B then C else D\n"
        "end\n"
        "end;\n"
        "end.\n";
    const std::string withoutPairs =
        "begin\n"
        "  if A then\n"
        "    for I := 1 to 2 do\n"
        "      if B then\n"
        "        C\n"
        "      else\n"
        "        D\n"
        "  else\n"
        "    E;\n"
        "  while A do\n"
        "  with R do\n"
        "    if B then\n"
        "      C\n"
        "    else\n"
        "      D";
    const TLayoutCase cases[] = {
        {"empty statements dropped", input, withoutPairs + "\nend.\n\x1A", UsePairsRemoved},
        // The ";" before the final end stays.
        {"empty statements kept", input, withoutPairs + ";\nend.\n\x1A",
         PairsRemovedEmptyStatementsKept},
        // The same shape whose inner if has no else keeps the outer pair:
        // without it the else would belong to the inner if.
        {"an if without else inside",
         "begin\n"
         "if A then\n"
         "begin\n"
         "for I := 1 to 2 do\n"
         "begin\n"
         "if B then C;\n"
         "end;\n"
         "end\n"
         "else\n"
         "E;\n"
         "end.\n",
         "begin\n"
         "  if A then\n"
         "  begin\n"
         "    for I := 1 to 2 do\n"
         "      if B then\n"
         "        C\n"
         "  end\n"
         "  else\n"
         "    E\n"
         "end.\n"
         "\x1A",
         UsePairsRemoved},
    };
    ExpectGrammarFormats(cases);
}

}  // namespace
