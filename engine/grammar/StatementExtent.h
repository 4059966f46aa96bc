#pragma once
// Where a statement ends in every configuration that conditional compilation
// can select, read from the source text alone (all branches of every
// conditional region, whichever the engine compiles). A begin/end pair that
// the formatter adds around a statement must enclose it whole in each of
// them, and one it removes must not change which code a conditional region
// holds.
//
// The reading is conservative: what it cannot see through (an include file,
// branches that leave the nesting of brackets or open ifs in different
// states) counts as not enclosable.

#include <cstddef>
#include <string_view>

struct TStatementExtent {
    // A begin before the text and an end at End (after every conditional
    // directive before End) enclose the statement in every configuration:
    // each conditional region that begins after the start also ends before
    // End, none that began before the start ends or changes branch there, and
    // no branch ends the statement or holds more than it.
    bool Enclosable = false;
    // Where the statement ends: the ";", "end", "else" or other word that ends
    // it, or the end of the text.
    std::size_t End = 0;
    // One past the last conditional directive before End (0 when there is none).
    std::size_t LastDirectiveEnd = 0;
};

// Reads the statement that begins at the start of `text` (white space and
// comments first are allowed).
TStatementExtent FindStatementExtent(std::string_view text);

// The text begins, after white space and comments, with the word `end`, and
// the next thing after that word is a conditional directive: code that
// another configuration compiles may continue the statement before the end.
bool ConditionalFollowsEnd(std::string_view text);
