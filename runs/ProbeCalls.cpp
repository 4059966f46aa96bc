/*
 * Scans Pascal-style source for the probe calls __i_ and __e_ that take a literal branch number,
 * and for the name _instr_, reporting each to the sink with the line where its name begins. A
 * single reader keeps a position and a zero-based line counter. Blanks, comments and the digits
 * bracketed after a probe name are passed through Pass, so the line counter keeps up; strings and
 * identifiers move the position directly. Names are matched with SameText.
 */
#include "runs/ProbeCalls.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include "engine/Utilities.h"

namespace {

bool StartsIdentifier(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool InIdentifier(char c) {
    return StartsIdentifier(c) || (c >= '0' && c <= '9');
}

// Walks a text token by token, counting lines through everything it passes.
class TProbeReader {
  public:
    explicit TProbeReader(std::string_view text) : text_(text) {}

    void Read(const TProbeCallSink& sink) {
        for (SkipBlanksAndComments(); pos_ < text_.size(); SkipBlanksAndComments()) {
            const char c = text_[pos_];
            if (StartsIdentifier(c)) {
                // The line is taken before the bracket is read, because blanks and comments inside
                // it may span line breaks.
                const int line = line_;
                const std::string_view name = Identifier();
                if (SameText(name, "__i_") || SameText(name, "__e_")) {
                    const std::size_t after = pos_;
                    const int afterLine = line_;
                    if (const auto branch = BracketedNumber()) {
                        if (sink.probe) sink.probe({SameText(name, "__i_"), *branch, line});
                    } else {
                        // Rewinding the position and the line lets the tokens after a name without
                        // a bracketed number, such as "__i_ := x", be scanned as usual.
                        pos_ = after;
                        line_ = afterLine;
                    }
                } else if (SameText(name, "_instr_") && sink.runtimeUnit) {
                    sink.runtimeUnit(line);
                }
            } else if (c == '\'') {
                SkipString();
            } else if (InIdentifier(c)) {
                // A number (or the rest of a hexadecimal one) is no name.
                while (pos_ < text_.size() && InIdentifier(text_[pos_]))
                    ++pos_;
            } else {
                ++pos_;
            }
        }
    }

  private:
    // substr stops at the text's end, so a match that would run past the end fails.
    bool At(std::string_view what) const { return text_.substr(pos_, what.size()) == what; }

    // Passes one character, counting a line at LF, at CR and once at CR LF.
    void Pass() {
        const char c = text_[pos_++];
        // In CR LF the CR sees LF ahead and is not counted, and the LF counts the line once; a
        // lone CR counts a line by itself.
        if (c == '\n' || (c == '\r' && !At("\n"))) ++line_;
    }

    void PassUntil(std::string_view end) {
        while (pos_ < text_.size() && !At(end))
            Pass();
        // The closing marker is passed as well; a comment left open ends at the text's end.
        pos_ = std::min(text_.size(), pos_ + end.size());
    }

    void SkipBlanksAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
                Pass();
            } else if (c == '{') {
                PassUntil("}");
            } else if (At("(*")) {
                pos_ += 2;
                PassUntil("*)");
            } else if (At("//")) {
                // The line break is left in place, to be counted by Pass on the next round.
                while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r')
                    ++pos_;
            } else {
                return;
            }
        }
    }

    std::string_view Identifier() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && InIdentifier(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // A string ends at its closing quote or, left open, at the line's end.
    void SkipString() {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != '\'' && text_[pos_] != '\n' &&
               text_[pos_] != '\r')
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\'') ++pos_;
    }

    // "(" number ")" with blanks and comments anywhere between.
    std::optional<std::int32_t> BracketedNumber() {
        SkipBlanksAndComments();
        if (!At("(") || At("(*")) return std::nullopt;
        ++pos_;
        SkipBlanksAndComments();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        std::int32_t number = 0;
        // More digits than an int32 holds make from_chars fail, so the call is not reported as a
        // probe.
        const auto [end, error] =
            std::from_chars(text_.data() + start, text_.data() + pos_, number);
        // With no digits, as in "__i_(x)", there is no number.
        if (pos_ == start || error != std::errc()) return std::nullopt;
        SkipBlanksAndComments();
        if (!At(")")) return std::nullopt;
        ++pos_;
        return number;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

}  // namespace

void ReadProbeCalls(std::string_view text, const TProbeCallSink& sink) {
    TProbeReader(text).Read(sink);
}
