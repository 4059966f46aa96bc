// Conditional directives and the code they exclude, as the formatter lays
// them out: no line ends with a blank (the directive's line, the excluded
// lines and the directive that ends them included), and all directives of
// one conditional region stand in one column: column 1, or the code's
// indentation when "IFDef_in_Column1" is off.

#include <gtest/gtest.h>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// Passed as a case's optional last member so it adjusts the engine before formatting; with
// IFDef_in_Column1 off, directives take the indentation of the surrounding code.
void DirectivesAtTheCode(TPasPPrint& engine) {
    engine.Options.IFDef_in_Column1 = false;
}

// A comment that spans lines keeps the blanks inside it, as after "one", but loses those after its
// closing brace; a string left open is cut at its last non-blank.
TEST(DirectiveLayout, NoLineOfADirectiveOrOfExcludedCodeEndsWithABlank) {
    // Besides the directive layout, the output adds a blank line after the program heading, drops
    // the semicolon before end and ends with \x1A. Excluded lines keep their own indentation and
    // lose only their trailing blanks.
    const TLayoutCase cases[] = {
        {"blanks after the directives and on the excluded lines",
         "program p;\nbegin\n  {$IFDEF HASPOINTERARRAYACCESS}  \n    a := 1;   \n"
         "  {$ELSE}\t\n  a := 2;  \n  {$ENDIF}  \n  b := 3;\nend.\n",
         "program p;\n\nbegin\n"
         "{$IFDEF HASPOINTERARRAYACCESS}\n"
         "    a := 1;\n"
         "{$ELSE}\n"
         "  a := 2;\n"
         "{$ENDIF}\n"
         "  b := 3\n"
         "end.\n\x1A"},
        {"a comment in excluded code keeps its text, blanks and all",
         "program p;\nbegin\n{$IFDEF NEVER} \n  x; { one  \n  two }  \n{$ENDIF}\nend.\n",
         "program p;\n\nbegin\n"
         "{$IFDEF NEVER}\n"
         "  x; { one  \n"
         "  two }\n"
         "{$ENDIF}\n"
         "end.\n\x1A"},
        {"a string in excluded code that runs to its line's end ends with its line",
         "program p;\nbegin\n{$IFDEF NEVER}\n  s := 'open  \n{$ENDIF}\nend.\n",
         "program p;\n\nbegin\n"
         "{$IFDEF NEVER}\n"
         "  s := 'open\n"
         "{$ENDIF}\n"
         "end.\n\x1A"},
        {"after the final end, a string open to its line's end",
         "program p;\nbegin\nend.\nx := 'open  \ny\n",
         "program p;\n\nbegin\n"
         "end.\n"
         "x := 'open\n"
         "y\n\x1A"},
    };
    ExpectGrammarFormats(cases);
}

// In the last case the directives stood in columns 1, 9 and 7, and all move to the four-blank
// indentation inside begin; the included a := 2 is re-indented to match, while the excluded line
// keeps its six blanks.
TEST(DirectiveLayout, AllDirectivesOfARegionStandInOneColumn) {
    // Excluded lines keep their own four or six blanks, while every directive of the region moves
    // to column 1, including regions nested inside excluded code.
    const TLayoutCase cases[] = {
        {"the first branch excluded",
         "program p;\nbegin\n  {$IFDEF NEVER}\n    a := 1;\n  {$ELSE}\n  a := 2;\n  "
         "{$ENDIF}\nend.\n",
         "program p;\n\nbegin\n"
         "{$IFDEF NEVER}\n"
         "    a := 1;\n"
         "{$ELSE}\n"
         "  a := 2;\n"
         "{$ENDIF}\n"
         "end.\n\x1A"},
        {"the second branch excluded",
         "program p;\nbegin\n  {$IFNDEF NEVER}\n  a := 1;\n  {$ELSE}\n    a := 2;\n  "
         "{$ENDIF}\nend.\n",
         "program p;\n\nbegin\n"
         "{$IFNDEF NEVER}\n"
         "  a := 1;\n"
         "{$ELSE}\n"
         "    a := 2;\n"
         "{$ENDIF}\n"
         "end.\n\x1A"},
        {"regions nested in excluded code, and $IF with $ELSEIF and $IFEND",
         "program p;\nbegin\n  {$IF defined(NEVER)}\n    {$IFDEF A}\n      a := 1;\n"
         "    {$ENDIF}\n  {$ELSEIF defined(ALSO_NEVER)}\n    a := 2;\n  {$IFEND}\nend.\n",
         "program p;\n\nbegin\n"
         "{$IF defined(NEVER)}\n"
         "{$IFDEF A}\n"
         "      a := 1;\n"
         "{$ENDIF}\n"
         "{$ELSEIF defined(ALSO_NEVER)}\n"
         "    a := 2;\n"
         "{$IFEND}\n"
         "end.\n\x1A"},
        {"at the code's indentation when directives do not go to column 1",
         "program p;\nbegin\n  if a then\n  begin\n{$IFDEF NEVER}\n      a := 1;\n"
         "        {$ELSE}\n    a := 2;\n      {$ENDIF}\n  end;\nend.\n",
         "program p;\n\nbegin\n"
         "  if a then\n"
         "  begin\n"
         "    {$IFDEF NEVER}\n"
         "      a := 1;\n"
         "    {$ELSE}\n"
         "    a := 2;\n"
         "    {$ENDIF}\n"
         "  end;\n"
         "end.\n\x1A",
         DirectivesAtTheCode},
    };
    ExpectGrammarFormats(cases);
}

}  // namespace
