// What a reader takes as one piece stays together on the lines the grammar
// writes: a conditional directive with the code it follows on its source
// line (a heading's "{$IFDEF UseInline}inline;{$ENDIF}" must not read as the
// next heading's), a qualified name across a wrap, and a continuation line
// (after a directive inside a list too) to the right of the line it
// continues. Each case also runs over its own
// output and keeps every token (see ExpectGrammarFormats).

#include <gtest/gtest.h>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// An option setter for a case's fourth field. Narrowing the lines to 40 columns forces the wraps
// the qualified-name cases need.
void FortyColumns(TPasPPrint& engine) {
    engine.Options.Columns = 40;
}

TEST(LinesKeptTogether, ADirectiveStaysOnTheLineOfTheCodeItFollows) {
    // Each case holds a name, a source and the exact expected text. The expectations also fix the
    // blank lines the grammar puts around the sections, around headings and after routine bodies.
    const TLayoutCase cases[] = {
        {"after headings of the interface and the implementation",
         "unit U;\n"
         "interface\n"
         "function MinInt(const A, B: Int64): Int64; {$IFDEF UseInline}inline;{$ENDIF}\n"
         "function MaxInt(const A, B: Int64): Int64; {$IFDEF UseInline}inline;{$ENDIF}\n"
         "implementation\n"
         "function MinInt(const A, B: Int64): Int64; {$IFDEF UseInline}inline;{$ENDIF}\n"
         "begin\n"
         "Result := A\n"
         "end;\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "function MinInt(const A, B: Int64): Int64; {$IFDEF UseInline}inline;{$ENDIF}\n"
         "\n"
         "function MaxInt(const A, B: Int64): Int64; {$IFDEF UseInline}inline;{$ENDIF}\n"
         "\n"
         "implementation\n"
         "\n"
         "function MinInt(const A, B: Int64): Int64; {$IFDEF UseInline}inline;{$ENDIF}\n"
         "begin\n"
         "  Result := A\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"a region that the symbols select",
         "{$define SYSTEMINLINE}\n"
         "unit U;\n"
         "interface\n"
         "procedure P(A: Integer); {$ifdef SYSTEMINLINE}inline;{$endif}\n"
         "procedure Q;\n"
         "implementation\n"
         "end.\n",
         "{$define SYSTEMINLINE}\n"
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "procedure P(A: Integer); {$ifdef SYSTEMINLINE}\n"
         "inline; {$endif}\n"
         "\n"
         "procedure Q;\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"the end of a region around a routine",
         "unit U;\n"
         "interface\n"
         "implementation\n"
         "{$IFNDEF X}\n"
         "procedure P;\n"
         "begin\n"
         "end; {$ENDIF}\n"
         "procedure Q;\n"
         "begin\n"
         "end;\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "{$IFNDEF X}\n"
         "procedure P;\n"
         "begin\n"
         "end; {$ENDIF}\n"
         "\n"
         "\n"
         "procedure Q;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A"},
    };
    // These cases set no options, so they run at the engine's default width, and none of their
    // heading lines is wrapped.
    ExpectGrammarFormats(cases);
}

// At 40 columns each statement must wrap once, and the break falls before the whole qualified
// name, never at one of its dots.
TEST(LinesKeptTogether, AWrapNeverPartsAQualifiedName) {
    // After ":=", the continuation starts at column 10. Inside "Foo(", it starts at column 7,
    // under "Foo" after "  X := ". An address operand starts at column 2, the statement's own
    // indentation, keeping "@" with "Handler.Method".
    const TLayoutCase cases[] = {
        {"the right side of an assignment",
         "begin\n"
         "SomeObject.FieldName := SomeOtherObject.Lexer.LineNumber;\n"
         "end.\n",
         "begin\n"
         "  SomeObject.FieldName :=\n"
         "          SomeOtherObject.Lexer.LineNumber\n"
         "end.\n"
         "\x1A",
         FortyColumns},
        {"an argument",
         "begin\n"
         "X := Foo(ArgumentNumberOne, Lexer.LineNumber);\n"
         "end.\n",
         "begin\n"
         "  X := Foo(ArgumentNumberOne,\n"
         "       Lexer.LineNumber)\n"
         "end.\n"
         "\x1A",
         FortyColumns},
        {"an address",
         "begin\n"
         "Connect(FirstArgument, SecondOne, @Handler.Method);\n"
         "end.\n",
         "begin\n"
         "  Connect(FirstArgument, SecondOne,\n"
         "  @Handler.Method)\n"
         "end.\n"
         "\x1A",
         FortyColumns},
    };
    ExpectGrammarFormats(cases);
}

// Continuation lines are aligned one column past the open bracket of the parameter list: column 22
// after "  TNotify = procedure(" and after "function TFoo.GetName(", and column 35 after "function
// TOther.CheckSomeCondition(".
TEST(LinesKeptTogether, AContinuationNeverStartsLeftOfTheLineItContinues) {
    // Trailing words that no longer fit, "object;" and "Boolean;", go to their own line at that
    // same column rather than back to the left margin.
    const TLayoutCase cases[] = {
        {"of object after wrapped parameters",
         "unit U;\n"
         "interface\n"
         "type\n"
         "TNotify = procedure(Sender: TObject; const AMessageText: string; var Handled: "
         "Boolean; Index: Int64; AnotherValueOfIt: Integer) of object;\n"
         "implementation\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "type\n"
         "  TNotify = procedure(Sender: TObject; const AMessageText: string; var Handled:\n"
         "                      Boolean; Index: Int64; AnotherValueOfIt: Integer) of\n"
         "                      object;\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"a result type after wrapped parameters",
         "unit U;\n"
         "interface\n"
         "implementation\n"
         "function TOther.CheckSomeCondition(const AFirstValueName: string; ASecondValue: "
         "Integer; AThird: Int64; AFourthValue: Int64): Boolean;\n"
         "begin\n"
         "end;\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "function TOther.CheckSomeCondition(const AFirstValueName: string; ASecondValue:\n"
         "                                   Integer; AThird: Int64; AFourthValue: Int64):\n"
         "                                   Boolean;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"the close of a parameter list after its directives",
         "unit U;\n"
         "interface\n"
         "implementation\n"
         "function TFoo.GetName(const AName: string;\n"
         "{$IFDEF UNICODE}\n"
         "  AFlags: Integer\n"
         "{$ELSE}\n"
         "  AFlags: Byte\n"
         "{$ENDIF}\n"
         "  ): string;\n"
         "begin\n"
         "end;\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "function TFoo.GetName(const AName: string;\n"
         "{$IFDEF UNICODE}\n"
         "  AFlags: Integer\n"
         "{$ELSE}\n"
         "                      AFlags: Byte\n"
         "{$ENDIF}\n"
         "                      ): string;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"wrapped parameters around a directive",
         "unit U;\n"
         "interface\n"
         "implementation\n"
         "function TOther.CheckSomeCondition(const AFirstValueName: string; ASecondValue: "
         "Integer;\n"
         "  {$IFDEF WIN32}AThird: Int64;{$ENDIF}\n"
         "  AFourthValue: Int64): Boolean;\n"
         "begin\n"
         "end;\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "implementation\n"
         "\n"
         "function TOther.CheckSomeCondition(const AFirstValueName: string; ASecondValue:\n"
         "                                   Integer;\n"
         "{$IFDEF WIN32}\n"
         "                                   AThird: Int64; {$ENDIF}\n"
         "                                   AFourthValue: Int64): Boolean;\n"
         "begin\n"
         "end;\n"
         "\n"
         "\n"
         "end.\n"
         "\x1A"},
        {"a method heading with a directive in its parameters",
         "unit U;\n"
         "interface\n"
         "type\n"
         "TFoo = class\n"
         "function GetOther(const AName: string\n"
         "{$IFDEF WIN32}\n"
         "; AFlags: Integer\n"
         "{$ENDIF}\n"
         "): string;\n"
         "end;\n"
         "implementation\n"
         "end.\n",
         "unit U;\n"
         "\n"
         "interface\n"
         "\n"
         "type\n"
         "  TFoo = class\n"
         "    function GetOther(const AName: string\n"
         "{$IFDEF WIN32}\n"
         "                      ; AFlags: Integer\n"
         "{$ENDIF}\n"
         "                      ): string;\n"
         "  end;\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n"
         "\x1A"},
    };
    // In the class method case the heading starts at column 4, so "    function GetOther(" puts
    // the continuation at 22. Even a line that begins with ";" after a directive is aligned there.
    ExpectGrammarFormats(cases);
}

}  // namespace
