// Assembler bodies as the formatter lays them out: code that the defined
// symbols leave out keeps every character of its lines (only the blanks that
// end them go, and its directives stand in the column of the others), and
// an AT&T directive or local label keeps the "." that begins it joined to
// its word. Each case is also formatted a second time (no change).

#include <gtest/gtest.h>

#include "engine/tests/support/EngineTestKit.h"

namespace {

// A program whose routine P is an assembler routine with `body` (the lines
// between "asm" and "end;"), as written and as the formatter writes it.
std::string AsmRoutine(const std::string& body) {
    return "procedure P; assembler;\nasm\n" + body + "end;\nbegin end.\n";
}
std::string FormattedAsmRoutine(const std::string& body) {
    return "procedure P;\n  assembler;\nasm\n" + body + "end;\n\n\nbegin\nend.\n\x1A";
}

void DirectivesAtTheCode(TPasPPrint& engine) {
    engine.Options.IFDef_in_Column1 = false;
}

void LabelsBeforeTheirInstruction(TPasPPrint& engine) {
    engine.Options.Label_in_separate_line = false;
}

TEST(AssemblerLayout, CodeLeftOutByTheSymbolsKeepsItsCharacters) {
    const TLayoutCase cases[] = {
        {"the first branch left out",
         AsmRoutine("  {$IFDEF FPC}\n  and eax, 7FFFH\n  jbe @@Done\n"
                    "  call System.@LStrFromPCharLen   \n  {$ELSE}\n  and eax, $7FFF\n"
                    "  {$ENDIF}\n@@Done:\n"),
         FormattedAsmRoutine("{$IFDEF FPC}\n"
                             "  and eax, 7FFFH\n"
                             "  jbe @@Done\n"
                             "  call System.@LStrFromPCharLen\n"
                             "{$ELSE}\n"
                             "  and     eax,$7FFF\n"
                             "{$ENDIF}\n"
                             "  @@Done:\n")},
        {"the second branch left out, in a statement",
         "procedure P;\nbegin\n  asm\n    {$IFNDEF FPC}\n    mov eax, 1\n    {$ELSE}\n"
         "      mov eax,  7FFFH\n   @@x: jbe   @@x\n    {$ENDIF}\n  end;\nend;\nbegin end.\n",
         "procedure P;\n"
         "begin\n"
         "  asm\n"
         "{$IFNDEF FPC}\n"
         "    mov     eax,1\n"
         "{$ELSE}\n"
         "      mov eax,  7FFFH\n"
         "   @@x: jbe   @@x\n"
         "{$ENDIF}\n"
         "  end\n"
         "end;\n"
         "\n"
         "\n"
         "begin\n"
         "end.\n"
         "\x1A"},
        {"directives at the code's indentation",
         AsmRoutine("{$IFDEF FPC}\n  jbe @@Done\n    {$ELSE}\n  and eax, $7FFF\n{$ENDIF}\n"
                    "@@Done:\n"),
         FormattedAsmRoutine("  {$IFDEF FPC}\n"
                             "  jbe @@Done\n"
                             "  {$ELSE}\n"
                             "  and     eax,$7FFF\n"
                             "  {$ENDIF}\n"
                             "  @@Done:\n"),
         DirectivesAtTheCode},
        {"AT&T assembler left out, and a region within a line",
         AsmRoutine("{$IFDEF CPUI386}\n  .byte 0x90\n.Lx:\n  movl 8(%eax), %ecx\n{$ENDIF}\n"
                    "  mov eax, {$IFDEF FPC}7FFFH{$ELSE}1{$ENDIF}\n"),
         FormattedAsmRoutine("{$IFDEF CPUI386}\n"
                             "  .byte 0x90\n"
                             ".Lx:\n"
                             "  movl 8(%eax), %ecx\n"
                             "{$ENDIF}\n"
                             "  mov     eax, {$IFDEF FPC}7FFFH{$ELSE}1 {$ENDIF}\n")},
    };
    ExpectGrammarFormats(cases);
}

TEST(AssemblerLayout, AttDirectivesAndLocalLabelsKeepTheirDot) {
    const TLayoutCase cases[] = {
        {"directives, a local label and operands",
         AsmRoutine("  .byte 0x90\n  .long 1, 2\n.Lx:\n  movq 8(%rax), %rcx\n"
                    "  movq -8(%rbp), %rdx\n  leaq (%rcx,%rax,8), %rax\n  jmp .Lx\n"),
         FormattedAsmRoutine("  .byte   0x90\n"
                             "  .long   1,2\n"
                             "  .Lx:\n"
                             "  movq    8(%rax),%rcx\n"
                             "  movq    -8(%rbp),%rdx\n"
                             "  leaq    (%rcx,%rax,8),%rax\n"
                             "  jmp     .Lx\n")},
        {"a local label before its instruction, and a directive alone",
         AsmRoutine(".Lx: decq %rcx\n  jnz .Lx\n  .p2align 4\n.Ly:\n  ret\n"),
         FormattedAsmRoutine("  .Lx: decq %rcx\n"
                             "  jnz     .Lx\n"
                             "  .p2align 4\n"
                             "  .Ly:\n"
                             "  ret\n"),
         LabelsBeforeTheirInstruction},
    };
    ExpectGrammarFormats(cases);
}

}  // namespace
