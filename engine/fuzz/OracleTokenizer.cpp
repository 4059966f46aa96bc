#include "engine/fuzz/OracleTokenizer.h"

namespace {

bool InRange(char c, char low, char high) {
    return c >= low && c <= high;
}

bool StartsWord(char c) {
    return InRange(c, 'a', 'z') || InRange(c, 'A', 'Z') || c == '_';
}

bool InWord(char c) {
    return StartsWord(c) || InRange(c, '0', '9');
}

bool IsHex(char c) {
    return InRange(c, '0', '9') || InRange(c, 'a', 'f') || InRange(c, 'A', 'F');
}

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

class TTokenizer {
  public:
    explicit TTokenizer(std::string_view text) : Text(text) {}

    void Run(std::vector<TOracleToken>& tokens) {
        tokens.clear();
        // Code has about one token in four bytes; what is reserved and never
        // written costs no memory.
        tokens.reserve(Text.size() / 2 + 16);
        while (At < Text.size()) {
            if (SkipBlank()) continue;
            const std::size_t start = At;
            const int line = Line;
            const TOracleTokenKind kind = ReadToken();
            tokens.push_back({kind, line, Text.substr(start, At - start), start});
        }
    }

  private:
    char Peek(std::size_t ahead = 0) const {
        return At + ahead < Text.size() ? Text[At + ahead] : '\0';
    }

    // Steps over one byte, counting lines (CR LF is one line break).
    void Step() {
        const char c = Text[At++];
        if (c == '\n' || (c == '\r' && Peek() != '\n')) ++Line;
    }

    template <class Predicate>
    void StepWhile(Predicate predicate) {
        while (At < Text.size() && predicate(Text[At]))
            Step();
    }

    bool SkipBlank() {
        const unsigned char c = static_cast<unsigned char>(Peek());
        if (c > ' ') return false;
        Step();
        return true;
    }

    TOracleTokenKind ReadToken() {
        const char c = Peek();
        if (c == '{' || (c == '(' && Peek(1) == '*') || (c == '/' && Peek(1) == '/')) {
            ReadComment();
            return TOracleTokenKind::Comment;
        }
        if (c == '\'' ||
            (c == '#' && (InRange(Peek(1), '0', '9') || (Peek(1) == '$' && IsHex(Peek(2)))))) {
            ReadString();
            return TOracleTokenKind::String;
        }
        if (InRange(c, '0', '9')) {
            ReadDecimal();
            return TOracleTokenKind::Number;
        }
        if ((c == '$' && IsHex(Peek(1))) || (c == '%' && InRange(Peek(1), '0', '1')) ||
            (c == '&' && InRange(Peek(1), '0', '7'))) {
            Step();
            StepWhile(c == '$'   ? IsHex
                      : c == '%' ? [](char d) { return InRange(d, '0', '1'); }
                                 : [](char d) { return InRange(d, '0', '7'); });
            return TOracleTokenKind::Number;
        }
        if (StartsWord(c) || (c == '&' && StartsWord(Peek(1)))) {
            Step();
            StepWhile(InWord);
            return TOracleTokenKind::Word;
        }
        ReadSymbol();
        return TOracleTokenKind::Symbol;
    }

    void ReadComment() {
        const char c = Peek();
        if (c == '/') {
            StepWhile([](char d) { return !IsLineBreak(d); });
            // The blanks that end the line are no part of the comment.
            BackOverBlanks();
            return;
        }
        const std::string_view closing = c == '{' ? "}" : "*)";
        Step();
        if (closing == "*)") Step();
        while (At < Text.size() && Text.substr(At, closing.size()) != closing)
            Step();
        // Never closed, the comment ends where the text does: the blanks
        // that end the text are no part of it.
        if (At == Text.size()) {
            BackOverBlanks();
            return;
        }
        for (std::size_t i = 0; i < closing.size(); ++i)
            Step();
    }

    // Gives back the blanks and tabs just read (the token keeps at least its
    // first byte).
    void BackOverBlanks() {
        while (At > 1 && (Text[At - 1] == ' ' || Text[At - 1] == '\t'))
            --At;
    }

    // Quoted parts and character codes, joined without blanks.
    void ReadString() {
        while (true) {
            if (Peek() == '\'') {
                Step();
                while (At < Text.size() && !IsLineBreak(Peek())) {
                    if (Peek() == '\'' && Peek(1) != '\'') break;
                    if (Peek() == '\'') Step();
                    Step();
                }
                if (Peek() != '\'') {
                    // Never closed, the string ends with its line: the
                    // blanks that end the line are no part of it.
                    BackOverBlanks();
                    return;
                }
                Step();
            } else if (Peek() == '#' && Peek(1) == '$' && IsHex(Peek(2))) {
                Step();
                Step();
                StepWhile(IsHex);
            } else if (Peek() == '#' && InRange(Peek(1), '0', '9')) {
                Step();
                StepWhile([](char d) { return InRange(d, '0', '9'); });
            } else {
                return;
            }
        }
    }

    // Digits, a fraction (a "." followed by a digit: "1..2" is a range), and
    // an exponent with an optional sign.
    void ReadDecimal() {
        const auto digits = [](char d) { return InRange(d, '0', '9'); };
        StepWhile(digits);
        if (Peek() == '.' && InRange(Peek(1), '0', '9')) {
            Step();
            StepWhile(digits);
        }
        const bool signedExponent = (Peek(1) == '+' || Peek(1) == '-') && digits(Peek(2));
        if ((Peek() == 'e' || Peek() == 'E') && (digits(Peek(1)) || signedExponent)) {
            Step();
            if (signedExponent) Step();
            StepWhile(digits);
        }
    }

    void ReadSymbol() {
        static constexpr std::string_view pairs[] = {":=", "<=", ">=", "<>", "..",
                                                     "**", "+=", "-=", "*=", "/="};
        const std::string_view two = Text.substr(At, 2);
        Step();
        for (const std::string_view pair : pairs)
            if (two == pair) {
                Step();
                return;
            }
    }

    std::string_view Text;
    std::size_t At = 0;
    int Line = 1;
};

}  // namespace

std::vector<TOracleToken> OracleTokens(std::string_view text) {
    std::vector<TOracleToken> tokens;
    OracleTokens(text, tokens);
    return tokens;
}

void OracleTokens(std::string_view text, std::vector<TOracleToken>& tokens) {
    TTokenizer(text).Run(tokens);
}
