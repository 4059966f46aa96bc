#pragma once
// A grammar for tests of the writer and the driver: it echoes every token of a
// file through the writer's protocol, with a layout just rich enough to show
// each writer operation at work.
//
// - "program", "unit", "begin", "end", "var", "if", "then", "else" and "uses"
//   are reserved words (ExpectKeyword); other words are identifiers
//   (EmitIdentifier); everything else goes through NextToken.
// - ";" ends a line; after "begin" the indentation grows by IndentSize
//   (Indent), before "end" it shrinks (Unindent).
// - ";", ",", ".", ":", ")" and "]" join the token before them, "(", "[" and
//   "." the token after them (DeleteLastChar), unless a comment lies between.
// - The identifier "error" (any case) is reported as "!Echo error", so that a
//   test can make a parse fail.
// - Progress() is called once per token.

class TPasPPrint;

void EchoGrammar(TPasPPrint& engine);
