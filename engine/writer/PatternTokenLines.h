#pragma once
// Which line a code-pattern token carries under tia_checkscope: the output
// line + 1 (the line every other scope-check line gives), or, while
// PatternLinesOfSource is on, the line of the source it was read from, so
// that a trial on a text the user sees names the lines of that text. Only a
// trial switches it on, for the length of its parse; a trial also reads the
// last routine's tokens after its parse (to create a rule from them), so
// while it is on they stay, where any other parse lets them go before its
// second pass.

extern bool PatternLinesOfSource;
