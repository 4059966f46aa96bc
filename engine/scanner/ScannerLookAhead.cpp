// The look-ahead operations of TPascalScanner. Each runs inside
// Impl::LookAhead, which puts the whole scanner back afterwards.
#include <optional>

#include "engine/Utilities.h"
#include "engine/scanner/PascalScanner.h"
#include "engine/scanner/ScannerComments.h"
#include "engine/scanner/ScannerLexer.h"
#include "engine/scanner/ScannerState.h"

// Cached by place: a repeated peek at the same place reuses PeekToken and PeekedComments without
// lexing again. When the scanner is inactive, both `s` and PeekToken are cleared.
void TPascalScanner::PeekNextCode(std::string& s) {
    if (!IsActive) {
        s.clear();
        PeekToken.clear();
        return;
    }
    Impl& d = *D;
    auto& cache = d.Cache;
    const Impl::TPeekPlace place = d.PlaceNow();
    if (!cache.Valid || !(cache.Place == place)) {
        PeekedComments.clear();
        std::size_t position = place.Position;
        std::string_view token;
        // PlainTokenAt moves `position` only on success, so CodeTokenAt starts from the same
        // place. It fills cache.Token for a later SkipTokens.
        cache.Plain = d.PlainTokenAt(position, token, &cache.Token);
        if (cache.Plain || d.CodeTokenAt(position, token, &PeekedComments)) {
            AssignPeeked(PeekToken, token);
        } else {
            std::string read;
            // Only when a directive or marker comment comes first is the full read done, inside a
            // look-ahead that restores the scanner.
            d.LookAhead([&] { d.ReadCodeToken(read, &PeekedComments); });
            AssignPeeked(PeekToken, read);
        }
        ReleaseSpareRoom(PeekToken);
        ReleaseSpareRoom(PeekedComments);
        cache.Valid = true;
        cache.Place = place;
    }
    PeekedAt = Moves;
    // The copy is skipped when the caller passes PeekToken itself.
    if (&s != &PeekToken) s = PeekToken;
}

// Spelled out rather than built on CompiledTokenAt: it runs for nearly every
// token, and the compiler makes the peek around it much slower through the
// helper.
bool TPascalScanner::Impl::PlainTokenAt(std::size_t& position, std::string_view& token,
                                        TPlainToken* found) const {
    if (!IsActiveState(S.Symbols.State)) return false;
    const std::string_view text = Levels.back().Source->Text;
    int lines = 0;
    const std::size_t start = SkipWhiteSpace(text, position, lines);
    // The end of the text, and any comment, fail here and leave the slower paths to handle them.
    if (start == text.size()) return false;
    const TLexedToken lexed = LexToken(text, start);
    if (lexed.Comment != ck_none) return false;
    token = text.substr(start, lexed.End - start);
    position = lexed.End;
    if (found) *found = {start, lines, lexed};
    return true;
}

bool TPascalScanner::Impl::InertCommentAt(std::size_t position, std::string_view& comment) const {
    std::size_t start = 0;
    int lines = 0;
    TLexedToken lexed;
    // Succeeds only when the token there is a comment that IsInertComment accepts. `comment` then
    // points into the source text.
    if (!CompiledTokenAt(position, start, lines, lexed) || lexed.Comment == ck_none) return false;
    const std::string_view lexeme =
        std::string_view(Levels.back().Source->Text).substr(start, lexed.End - start);
    if (!IsInertComment(lexeme)) return false;
    comment = lexeme;
    return true;
}

// Passes inert comments and appends each one to `comments`. It stops at a directive or marker
// comment, since reading one would change scanner state.
bool TPascalScanner::Impl::CodeTokenAt(std::size_t& position, std::string_view& token,
                                       std::string* comments) const {
    if (!IsActiveState(S.Symbols.State)) return false;
    const std::string_view text = Levels.back().Source->Text;
    const std::size_t commentsBefore = comments ? comments->size() : 0;
    std::size_t cursor = position;
    for (;;) {
        int lines = 0;
        const std::size_t start = SkipWhiteSpace(text, cursor, lines);
        if (start == text.size()) break;
        const TLexedToken lexed = LexToken(text, start);
        const std::string_view lexeme = text.substr(start, lexed.End - start);
        cursor = lexed.End;
        if (lexed.Comment == ck_none) {
            token = lexeme;
            position = cursor;
            return true;
        }
        if (!IsInertComment(lexeme)) break;
        if (comments) AddPeekedComment(*comments, lexeme);
    }
    // On failure the list is cut back to its size on entry, and `position` is left untouched.
    if (comments) comments->resize(commentsBefore);
    return false;
}

// The next token, comment or code, cached by place.
const TPascalScanner::Impl::TRawPeek& TPascalScanner::Impl::PeekRaw() {
    const TPeekPlace place = PlaceNow();
    if (RawCache.Valid && RawCache.Place == place) return RawCache;
    std::size_t position = place.Position;
    // Plain code and inert comments are read straight from the text; only a
    // token whose reading changes the state needs a look-ahead.
    std::string_view token;
    const bool plain = PlainTokenAt(position, token);
    RawCache.IsComment = !plain && InertCommentAt(position, token);
    if (!plain && !RawCache.IsComment) {
        LookAhead([&] {
            S.ReadToken(RawCache.Owned);
            RawCache.IsComment = S.IsComment;
        });
        ReleaseSpareRoom(RawCache.Owned);
        // The token then views RawCache.Owned and stays valid until the cache is refilled.
        token = RawCache.Owned;
    }
    RawCache.Token = token;
    RawCache.Valid = true;
    RawCache.Place = place;
    return RawCache;
}

// Reads in a look-ahead until a token is read outside disabled code or the input ends. It returns
// the last token read.
void TPascalScanner::PeekEnabledToken(std::string& s) {
    const std::string token = D->LookAhead([this] {
        std::string read;
        do {
            ReadToken(read);
            AdvanceEnableState();
        } while (Symbols.State == es_disabled && !EndOfInput);
        return read;
    });
    AssignPeeked(s, token);
}

// The n-th code token ahead. An n of 0 or less reads nothing in the look-ahead and gives an empty
// token.
void TPascalScanner::SkipTokens(int n, std::string& s) {
    if (IsActive && n > 0) {
        std::size_t position = D->Current().Position;
        int found = 0;
        // The first token is mostly the one the last peek found here.
        if (const Impl::TPlainToken* peeked = D->PeekedPlainToken()) {
            position = peeked->Lexed.End;
            found = 1;
            if (n == 1) {
                s = PeekToken;
                return;
            }
        }
        std::string_view token;
        // A directive comment or the end of the text stops the count early. The n tokens are then
        // read again in a look-ahead.
        while (found < n && D->CodeTokenAt(position, token, nullptr))
            ++found;
        if (found == n) {
            AssignPeeked(s, token);
            return;
        }
    }
    const std::string token = D->LookAhead([this, n] {
        std::string read;
        for (int i = 0; i < n && !EndOfInput; ++i)
            D->ReadCodeToken(read, nullptr);
        return read;
    });
    AssignPeeked(s, token);
}

std::string_view TPascalScanner::PeekComment() {
    if (!IsActive) return {};
    const Impl::TRawPeek& next = D->PeekRaw();
    // The view rests on RawCache and lasts only until the next raw peek at another place.
    return next.IsComment && IsOrdinaryComment(next.Token) ? next.Token : std::string_view();
}

void TPascalScanner::CountSemicolons(int& n, std::string& s) {
    n = 0;
    if (IsActive) {
        // Mostly a few ";" and then code or an inert comment, read straight
        // from the text; anything else is read in a look-ahead.
        std::size_t position = D->Current().Position;
        std::string_view token;
        int semicolons = 0;
        bool plain = false;
        // The loop leaves `plain` false when PlainTokenAt fails, and true when the token it read
        // is not ";".
        while ((plain = D->PlainTokenAt(position, token)) && token == ";")
            ++semicolons;
        // An inert comment is always ordinary, so it can be handed back without that test.
        if (plain || D->InertCommentAt(position, token)) {
            n = semicolons;
            s = plain ? std::string_view() : token;
            return;
        }
    }
    s = D->LookAhead([this, &n] {
        std::string token;
        for (ReadToken(token); token == ";"; ReadToken(token))
            ++n;
        return IsComment && IsOrdinaryComment(token) ? token : std::string();
    });
}

bool TPascalScanner::PeekSpecialComment(std::string& s, std::size_t maxLength) {
    s.clear();
    if (!IsActive) return false;
    const Impl::TRawPeek& next = D->PeekRaw();
    if (!next.IsComment || !IsSpecialComment(next.Token)) return false;
    // At most `maxLength` characters are copied.
    s.assign(next.Token, 0, maxLength);
    return true;
}

bool TPascalScanner::PeekIsConditional() {
    if (!IsActive) return false;
    const Impl::TRawPeek& next = D->PeekRaw();
    return next.IsComment && IsConditionalDirective(next.Token);
}

bool TPascalScanner::NextCodeStandsApart() {
    if (!IsActive) return false;
    return D->LookAhead([this] {
        const TSourceText* source = D->Current().Source;
        const std::size_t depth = D->Levels.size();
        std::string token;
        bool conditional = false;
        D->ReadCodeToken(token, nullptr, &conditional);
        // True when reading the next code token passes a conditional directive, or enters or
        // leaves an include level.
        return conditional || D->Levels.size() != depth || D->Current().Source != source;
    });
}

int TPascalScanner::CountBlankLines() {
    if (!IsActive) return 0;
    const auto& level = D->Current();
    int lines = 0;
    // Counts the line breaks before the next token in the current file, so a token on the next
    // line gives 1.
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
            // A ";" inside parentheses does not stop the scan. For "(a)(b);" depth ends at 0 and
            // the result is true. A stray ")" drops depth below zero, and a ";" then stops the
            // scan with false.
            if (token == "," || token == ":" || token == "=" || (token == ";" && depth <= 0)) break;
        }
        return depth == 0;
    });
}

int TPascalScanner::PeekWhichOf(std::string_view a, std::string_view b, std::string_view c) {
    return D->LookAhead([&] {
        std::string token;
        for (ReadToken(token); !EndOfInput; ReadToken(token)) {
            // Tokens are lowered before comparison, so `a`, `b` and `c` match only when they are
            // lower case. The result is -1 when the input ends first.
            const std::string lower = LowerCase(token);
            if (lower == a) return 0;
            if (lower == b) return 1;
            if (lower == c) return 2;
        }
        return -1;
    });
}
