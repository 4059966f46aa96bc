#pragma once
// A small Object Pascal tokenizer that belongs to the tests alone: the
// formatter's output is held against its source through it, so it shares no
// code with the engine's scanner. It never fails: any byte sequence splits
// into tokens, and the same text always splits the same way.
//
// What makes one token here is what a writer must never split or space:
// - a number with its fraction and exponent (1.5e-10), and the "$" (hex),
//   "%" (binary) and "&" (octal) numbers;
// - a string with its "#" character codes, joined without blanks
//   ('a'#13#10'b', #$1F); a quoted part not closed on its line ends there;
// - a comment or a compiler directive whole ({...}, (*...*), // to the line
//   end without the blanks that end the line);
// - an identifier or reserved word (also the escaped form &begin);
// - the two-character operators := <= >= <> .. ** += -= *= /=.
// Every other non-blank character is a token of its own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class TOracleTokenKind { Word, Number, String, Comment, Symbol };

struct TOracleToken {
    TOracleTokenKind Kind;
    int Line;               // from 1
    std::string_view Text;  // a view into the tokenized text
    std::size_t Offset;     // of its first byte in that text
};

// The tokens of `text` in order.
std::vector<TOracleToken> OracleTokens(std::string_view text);
// The same into `tokens`, which keeps its memory: a caller that reads many
// texts reuses one vector. Room for a dense text is reserved up front, so
// that the tokens of a large text are never copied while the vector grows.
void OracleTokens(std::string_view text, std::vector<TOracleToken>& tokens);
