// The look-ahead operations of TPascalScanner. Each runs inside
// Impl::LookAhead, which puts the whole scanner back afterwards.
#include <optional>

#include "PascalScanner.h"
#include "ScannerLexer.h"
#include "ScannerState.h"
#include "Utilities.h"

void TPascalScanner::PeekNext() {
    PeekNextCode(PeekToken);
}

// When the scanner is inactive, both the result and PeekToken are emptied and the cache is left as
// it is.
void TPascalScanner::PeekNextCode(std::string& s) {
    if (!IsActive) {
        s.clear();
        PeekToken.clear();
        return;
    }
    Impl& d = *D;
    auto& cache = d.Cache;
    const std::size_t depth = d.Levels.size();
    const TSourceText* source = d.Current().Source.get();
    const std::size_t position = d.Current().Position;
    // A cached token is reused only when include depth, source and position all match the last
    // uncached peek. On a hit, PeekedComments keep what that earlier peek gathered.
    if (!(cache.Valid && cache.Depth == depth && cache.Source == source &&
          cache.Position == position)) {
        cache.Token = d.LookAhead([&] {
            PeekedComments.clear();
            std::string token;
            // Comments passed over on the way to the next code token are collected into
            // PeekedComments, which is cleared first.
            d.ReadCodeToken(token, &PeekedComments);
            return LowerCase(token);
        });
        cache.Valid = true;
        cache.Depth = depth;
        cache.Source = source;
        cache.Position = position;
    }
    s = cache.Token;
    PeekToken = cache.Token;
}

void TPascalScanner::PeekEnabledToken(std::string& s) {
    s = D->LookAhead([this] {
        std::string token;
        // Reads on, advancing the enable state, until a token lies outside disabled code or input
        // ends; the last token read is returned.
        do {
            ReadToken(token);
            AdvanceEnableState();
        } while (Symbols.State == es_disabled && !EndOfInput);
        return LowerCase(token);
    });
}

void TPascalScanner::SkipTokens(int n, std::string& s) {
    s = D->LookAhead([this, n] {
        // Returns the n-th code token ahead, lower-cased: n = 2 yields the second. With n of 0 or
        // less, nothing is read and the result is empty.
        std::string token;
        for (int i = 0; i < n && !EndOfInput; ++i)
            D->ReadCodeToken(token, nullptr);
        return LowerCase(token);
    });
}

void TPascalScanner::PeekComment(std::string& s) {
    s = D->LookAhead([this] {
        std::string token;
        ReadToken(token);
        return IsComment && IsOrdinaryComment(token) ? token : std::string();
    });
}

void TPascalScanner::CountSemicolons(int& n, std::string& s) {
    n = 0;
    s = D->LookAhead([this, &n] {
        // Counts consecutive ";" tokens: "; ; x" gives n = 2. The token after them is returned
        // only when it is an ordinary comment. n is not scanner state, so it keeps its value after
        // the restore.
        std::string token;
        for (ReadToken(token); token == ";"; ReadToken(token))
            ++n;
        return IsComment && IsOrdinaryComment(token) ? token : std::string();
    });
}

bool TPascalScanner::PeekSpecialComment(std::string& s, std::size_t maxLength) {
    const std::optional<std::string> special =
        D->LookAhead([this, maxLength]() -> std::optional<std::string> {
            std::string token;
            ReadToken(token);
            // With maxLength 0, a special comment still returns true but leaves s empty.
            if (!IsComment || !IsSpecialComment(token)) return std::nullopt;
            return token.substr(0, maxLength);
        });
    s = special.value_or(std::string());
    return special.has_value();
}

bool TPascalScanner::PeekIsConditional() {
    return D->LookAhead([this] {
        std::string token;
        ReadToken(token);
        return IsComment && IsConditionalDirective(token);
    });
}

int TPascalScanner::CountBlankLines() {
    if (!IsActive) return 0;
    const auto& level = D->Current();
    int lines = 0;
    // Reads the current level's text directly, without LookAhead, so only white space in the
    // current file is counted.
    SkipWhiteSpace(level.Source->Text, level.Position, lines);
    return lines;
}

bool TPascalScanner::ParenBalancedAhead() {
    return D->LookAhead([this] {
        int depth = 0;
        std::string token;
        for (ReadToken(token); !EndOfInput; ReadToken(token)) {
            if (token == "(") ++depth;
            if (token == ")") --depth;
            // The scan stops at the first ",", ":" or "=" at any depth, or at ";" outside
            // parentheses. "a(b, c)" stops at "," with depth 1, giving false.
            if (token == "," || token == ":" || token == "=" || (token == ";" && depth <= 0)) break;
        }
        return depth == 0;
    });
}

int TPascalScanner::PeekWhichOf(std::string_view a, std::string_view b, std::string_view c) {
    return D->LookAhead([&] {
        std::string token;
        for (ReadToken(token); !EndOfInput; ReadToken(token)) {
            const std::string lower = LowerCase(token);
            // A name matches only when given in lower case. The earliest argument wins on the same
            // token, and -1 means input ended without a match.
            if (lower == a) return 0;
            if (lower == b) return 1;
            if (lower == c) return 2;
        }
        return -1;
    });
}
