/*
 * Writes and reads the text form. TTextWriter walks a TFormObject tree, indents two spaces per
 * level and ends lines with CR LF; through TFormPlace it refuses whatever would read back
 * differently. TTextReader keeps one token of lookahead in Next and parses objects, properties and
 * values by recursive descent, checking depth against MaxFormNesting. Its errors carry the line of
 * the token it is looking at. Writer and reader share their conventions: the number suffixes s, d
 * and c, #n codes above 127 for Unicode text, and 255 bytes as the split between String and
 * LString.
 */
#include "engine/analyses/FormFileText.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/Utilities.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Binary data is written 32 bytes, that is 64 hex digits, per line.
constexpr std::size_t kHexBytesPerLine = 32;

std::string Indent(int level) {
    return std::string(static_cast<std::size_t>(level), ' ');
}

// --- Writing -----------------------------------------------------------------

// Floats carry a "." or an exponent, so that reading them back never takes
// them for integers. The shortest text that reads back as the same value of
// the same precision.
template <typename Float>
std::string FloatText(Float value) {
    // to_chars without a format gives the shortest text that reads back as the same value of that
    // type.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    // Example: 2.0 comes out as "2" and becomes "2.0"; 1e+20 already holds an "e".
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// A Pascal string literal. `wide`: the text is UTF-8 and every character above
// 127 is written as #n; otherwise bytes of 128 and above stand as they are.
std::string QuotedText(std::string_view text, bool wide) {
    std::string out;
    bool inQuotes = false;
    // A quote is written only when the state changes, so consecutive printable characters share
    // one pair of quotes.
    const auto quote = [&](bool open) {
        if (inQuotes != open) out += '\'';
        inQuotes = open;
    };
    for (std::size_t i = 0; i < text.size();) {
        // In wide mode a character is a whole UTF-8 sequence; otherwise each byte is one
        // character.
        const char32_t code = wide ? DecodeUtf8(text, i) : static_cast<unsigned char>(text[i++]);
        // Control characters, and in wide mode characters above 127, go out as #n between quoted
        // runs: "a", tab, "b" becomes 'a'#9'b'.
        if (code < 32 || (wide && code > 127)) {
            quote(false);
            out += '#' + std::to_string(static_cast<std::uint32_t>(code));
            continue;
        }
        quote(true);
        // A quote inside the text is doubled: it's becomes 'it''s'.
        if (code == '\'') out += '\'';
        out += static_cast<char>(code);
    }
    // Empty text produced nothing, so it gets an explicit empty pair of quotes.
    if (out.empty()) return "''";
    quote(false);
    return out;
}

}  // namespace

std::string FormStringLiteral(std::string_view text) {
    // Byte text, so bytes of 128 and above stand as they are.
    return QuotedText(text, false);
}

namespace {

class TTextWriter {
  public:
    std::string Out;

    void Object(const TFormObject& object, int level) {
        Place.EnterObject(object);
        // Example: an inherited object named Button1 of class TButton at level 2 with position 1
        // gives "  inherited Button1: TButton [1]".
        Out += Indent(level) + ObjectKeyword(object.Flags) + " ";
        if (!object.Name.empty()) Out += Word(object.Name, "the name") + ": ";
        Out += Word(object.ClassName, "the class name");
        if (object.ChildPos) Out += " [" + std::to_string(*object.ChildPos) + "]";
        Out += kLineEnd;
        // Each property gets its own line, indented two spaces deeper than the object.
        for (const TFormProperty& property : object.Properties) {
            Property(property, level + 2);
            Out += kLineEnd;
        }
        for (const TFormObject& child : object.Children)
            Object(child, level + 2);
        Out += Indent(level) + "end" + std::string(kLineEnd);
        Place.LeaveObject();
    }

  private:
    TFormPlace Place;

    [[noreturn]] void Refuse(const std::string& what) const { Place.Refuse("The text form", what); }

    void NewLine(int level) { Out += std::string(kLineEnd) + Indent(level); }

    // One keyword stands for one flag: an object that is both inherited and
    // inline, or carries a flag without a keyword, has no text form.
    const char* ObjectKeyword(std::uint8_t flags) const {
        // The ChildPos bit is written as "[n]", not as a keyword, so it is masked out.
        const std::uint8_t kinds = flags & ~ff_ChildPos;
        if (kinds == 0) return "object";
        if (kinds == ff_Inherited) return "inherited";
        if (kinds == ff_Inline) return "inline";
        Refuse("the text form has no keyword for the object's flags " + std::to_string(flags));
    }

    // A name or identifier, checked to read back as the same word.
    const std::string& Word(const std::string& text, const char* what) const {
        // IsFormWord rules out any text that the tokenizer would split or read as something else.
        if (!IsFormWord(text)) Refuse(std::string(what) + " is no identifier");
        return text;
    }

    void Property(const TFormProperty& property, int level) {
        Place.EnterProperty(property.Name);
        Out += Indent(level) + Word(property.Name, "the property name") + " = ";
        Value(property.Value, level);
        Place.LeaveProperty();
    }

    // Infinity and NaN have no number notation the reader could take back.
    std::string Float(long double value, char suffix = 0) const {
        // Checked before formatting, because no text the reader parses stands for these values.
        if (!std::isfinite(value)) Refuse("the text form has no notation for infinity or NaN");
        std::string text;
        switch (suffix) {
            case 's':
                // The value is narrowed to its stored precision first, so the shortest text is the
                // shortest for a float and not for the long double that holds it.
                text = FloatText(static_cast<float>(value));
                break;
            case 'd':
                text = FloatText(static_cast<double>(value));
                break;
            default:
                text = FloatText(value);
                break;
        }
        // The suffix tells the reader which kind to parse and in what precision: "1.5s" reads back
        // as a Single.
        return suffix ? text + suffix : text;
    }

    void Value(const TFormValue& value, int level) {
        switch (value.Type) {
            case TFormValueType::Null:
                Out += "Null";
                break;
            case TFormValueType::False:
                Out += "False";
                break;
            case TFormValueType::True:
                Out += "True";
                break;
            case TFormValueType::Nil:
                Out += "nil";
                break;
            case TFormValueType::Ident:
                // These would read back as the values of their own kinds.
                for (const char* keyword : {"true", "false", "nil", "null"})
                    if (LowerCase(value.Text) == keyword)
                        Refuse("the identifier \"" + value.Text + "\" reads back as a value");
                Out += Word(value.Text, "the identifier");
                break;
            case TFormValueType::Int8:
            case TFormValueType::Int16:
            case TFormValueType::Int32:
            case TFormValueType::Int64:
                Out += std::to_string(value.Integer);
                break;
            case TFormValueType::Currency:
                // The stored integer is written unscaled with a "c" suffix: an amount of 1.5,
                // stored as 15000, is written "15000c".
                Out += std::to_string(value.Integer) + "c";
                break;
            case TFormValueType::Extended:
            case TFormValueType::Double:  // reads back as the extended of the same value
                Out += Float(value.Float);
                break;
            case TFormValueType::Single:
                Out += Float(value.Float, 's');
                break;
            case TFormValueType::Date:
                Out += Float(value.Float, 'd');
                break;
            case TFormValueType::String:
            case TFormValueType::LString:
                // Byte strings keep bytes above 127 literal. Unicode strings write them as #n
                // codes, which the reader takes as the sign of a wide string.
                Out += QuotedText(value.Text, false);
                break;
            case TFormValueType::WString:
            case TFormValueType::Utf8String:
                Out += QuotedText(value.Text, true);
                break;
            case TFormValueType::Set:
                Out += "[";
                for (std::size_t i = 0; i < value.Names.size(); ++i)
                    Out += (i ? ", " : "") + Word(value.Names[i], "a set element");
                Out += "]";
                break;
            case TFormValueType::List:
                Out += "(";
                for (const TFormValue& item : value.Items) {
                    // Each item sits on its own line, two spaces deeper; the closing parenthesis
                    // follows the last item directly.
                    NewLine(level + 2);
                    Value(item, level + 2);
                }
                Out += ")";
                break;
            case TFormValueType::Binary:
                Binary(value.Text, level);
                break;
            case TFormValueType::Collection:
                Collection(value, level);
                break;
        }
    }

    void Binary(std::string_view bytes, int level) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        Out += "{";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A new line starts before every kHexBytesPerLine bytes, including before the first,
            // so an empty blob is written "{}".
            if (i % kHexBytesPerLine == 0) NewLine(level + 2);
            const auto byte = static_cast<unsigned char>(bytes[i]);
            // The high nibble is written first.
            Out += kDigits[byte >> 4];
            Out += kDigits[byte & 0x0F];
        }
        Out += "}";
    }

    void Collection(const TFormValue& value, int level) {
        Out += "<";
        for (std::size_t i = 0; i < value.Collection.size(); ++i) {
            const TFormCollectionItem& item = value.Collection[i];
            // Entered so that a refusal names "item N" within the property; LeaveProperty below
            // leaves it.
            Place.EnterItem(i);
            NewLine(level + 2);
            Out += "item";
            if (item.Index) {
                Out += " [";
                // Written through Value, so the reader takes it back as an integer kind.
                Value(*item.Index, level + 2);
                Out += "]";
            }
            for (const TFormProperty& property : item.Properties) {
                Out += kLineEnd;
                // An item's properties sit four spaces deeper than the collection's property, two
                // more than the "item" line.
                Property(property, level + 4);
            }
            NewLine(level + 2);
            Out += "end";
            Place.LeaveProperty();
        }
        Out += ">";
    }
};

// --- Reading -----------------------------------------------------------------

enum class TTokenKind { End, Word, Number, String, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    std::string Text;  // Word, Number, Symbol: as written; String: see Codes
    // String: each character, with whether it came from #n (a code) or stood
    // in the text (a byte).
    std::vector<std::pair<char32_t, bool>> Codes;
    // The line the token starts on, which error messages report.
    int Line = 1;
};

// Character classes of the text form, the same in every locale.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsWordChar(char c) {
    // One character counts when IsFormWord accepts it alone, or when it is a digit, which
    // IsFormWord allows only after the first character. Because "." and bytes of 128 and above
    // count, a dotted name such as Font.Style is one word.
    return IsFormWord(std::string_view(&c, 1)) || IsDigit(c);
}

// A decimal number without its sign, in the precision of Float; none when
// the text is no number or the value is out of the kind's range. Subnormal
// values count: the writer writes them.
template <typename Float>
std::optional<Float> ParseFloat(const std::string& text) {
    Float value = 0;
    const char* last = text.data() + text.size();
    // from_chars must consume the whole text, so a trailing letter or a second point fails.
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (end != last) return std::nullopt;
    if (error == std::errc()) return value;
    // For float and double, any error means no number.
    if constexpr (!std::is_same_v<Float, long double>) {
        return std::nullopt;
    } else {
        // The standard library refuses subnormal extendeds as out of range;
        // the C library's conversion, in the "C" locale, reads them.
        if (error != std::errc::result_out_of_range) return std::nullopt;
        // Created once and kept, so that strtold_l always parses with "." as the decimal point,
        // whatever the global locale.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        const long double parsed = strtold_l(text.c_str(), nullptr, cLocale);
        // Only a result in the subnormal range is taken; an out-of-range text that gives anything
        // else is still refused.
        if (!(parsed >= std::numeric_limits<long double>::denorm_min() &&
              parsed < std::numeric_limits<long double>::min()))
            return std::nullopt;
        return parsed;
    }
}

class TTextReader {
  public:
    explicit TTextReader(std::string_view text) : Text(text) {
        // A UTF-8 byte order mark is skipped. Advance then loads the first token, so Next always
        // holds the token not yet consumed.
        if (Text.starts_with("\xEF\xBB\xBF")) Pos = 3;
        Advance();
    }

    TFormObject ReadRoot() {
        TFormObject root = ReadObject(0);
        // Only blanks may follow the root's "end".
        if (Next.Kind != TTokenKind::End) Fail("text after the last \"end\"");
        return root;
    }

  private:
    std::string_view Text;
    std::size_t Pos = 0;
    int Line = 1;
    // The lookahead: each parse step inspects Next, and calls Advance to consume it.
    TToken Next;

    [[noreturn]] void Fail(const std::string& what) const {
        // The line is that of the current token. For ReadBinary and ReadStringParts, that is the
        // line where the token began.
        throw TFormFileError("broken text form in line " + std::to_string(Next.Line) + ": " + what,
                             Next.Line);
    }

    void SkipBlanks() {
        while (Pos < Text.size() && IsBlank(Text[Pos])) {
            // Only LF advances the line count, so CR LF files and LF files number lines alike.
            if (Text[Pos] == '\n') ++Line;
            ++Pos;
        }
    }

    void Advance() {
        SkipBlanks();
        // Reset first, so that a token read at the end of the text has Kind End.
        Next = TToken{};
        Next.Line = Line;
        if (Pos >= Text.size()) return;
        const char c = Text[Pos];
        const std::size_t start = Pos;
        // A string starts with a quote or "#". A number starts with a digit, a "$", or a sign
        // followed directly by one of those.
        if (c == '\'' || c == '#') {
            Next.Kind = TTokenKind::String;
            ReadStringParts();
        } else if (IsDigit(c) || c == '$' ||
                   ((c == '-' || c == '+') && Pos + 1 < Text.size() &&
                    (IsDigit(Text[Pos + 1]) || Text[Pos + 1] == '$'))) {
            Next.Kind = TTokenKind::Number;
            ++Pos;
            // A number runs over word characters, "$" and a sign right after "e" or "E", so
            // "1.5e-3", "$FF" and "12.5s" are each one token. ReadNumber decides whether the token
            // is a valid number.
            while (Pos < Text.size() && (IsWordChar(Text[Pos]) || Text[Pos] == '$' ||
                                         ((Text[Pos] == '-' || Text[Pos] == '+') &&
                                          (Text[Pos - 1] == 'e' || Text[Pos - 1] == 'E'))))
                ++Pos;
        } else if (IsWordChar(c)) {
            Next.Kind = TTokenKind::Word;
            while (Pos < Text.size() && IsWordChar(Text[Pos]))
                ++Pos;
        } else {
            // Any other character is a one-character symbol, such as = ( [ { < or +.
            Next.Kind = TTokenKind::Symbol;
            ++Pos;
        }
        // String tokens carry Codes instead of Text.
        if (Next.Kind != TTokenKind::String)
            Next.Text = std::string(Text.substr(start, Pos - start));
    }

    // Quoted parts and #n codes that follow each other without blanks.
    void ReadStringParts() {
        while (Pos < Text.size() && (Text[Pos] == '\'' || Text[Pos] == '#')) {
            if (Text[Pos] == '#') {
                ++Pos;
                const std::size_t start = Pos;
                // "#$41" is hexadecimal and "#65" is decimal; both give code 65.
                const bool hex = Pos < Text.size() && Text[Pos] == '$';
                if (hex) ++Pos;
                while (Pos < Text.size() && IsHexDigit(Text[Pos]))
                    ++Pos;
                std::uint32_t code = 0;
                const char* first = Text.data() + start + (hex ? 1 : 0);
                // from_chars must consume every digit the scan took. A "#" with no digits fails
                // here, and so does a decimal "#1A", because the scan takes hex digits but base 10
                // stops at "A".
                const auto [end, error] =
                    std::from_chars(first, Text.data() + Pos, code, hex ? 16 : 10);
                // A surrogate is half a character and has no UTF-8 form.
                if (error != std::errc() || end != Text.data() + Pos || code > 0x10FFFF ||
                    (code >= 0xD800 && code <= 0xDFFF))
                    Fail("a character code after \"#\" is not valid");
                // true marks a code given by number.
                Next.Codes.emplace_back(code, true);
                continue;
            }
            for (++Pos;; ++Pos) {
                // A string may not run across lines.
                if (Pos >= Text.size() || Text[Pos] == '\n' || Text[Pos] == '\r')
                    Fail("a string is not closed on its line");
                if (Text[Pos] == '\'') {
                    // A doubled quote is one quote character. Pos moves to the second one, so that
                    // it is recorded below.
                    if (Pos + 1 < Text.size() && Text[Pos + 1] == '\'') {
                        ++Pos;
                    } else {
                        ++Pos;
                        break;
                    }
                }
                // Each byte between the quotes is kept as it is and marked as standing in the
                // text.
                Next.Codes.emplace_back(static_cast<unsigned char>(Text[Pos]), false);
            }
        }
    }

    bool NextIs(std::string_view symbol) const {
        // Words and symbols are compared ignoring case, against a symbol given in lower case.
        return (Next.Kind == TTokenKind::Symbol || Next.Kind == TTokenKind::Word) &&
               LowerCase(Next.Text) == symbol;
    }
    void Expect(std::string_view symbol) {
        if (!NextIs(symbol)) Fail("\"" + std::string(symbol) + "\" expected");
        Advance();
    }
    std::string TakeWord(const char* what) {
        if (Next.Kind != TTokenKind::Word) Fail(std::string(what) + " expected");
        std::string word = Next.Text;
        Advance();
        return word;
    }
    static bool IsObjectKeyword(std::string_view lower) {
        return lower == "object" || lower == "inherited" || lower == "inline";
    }
    // The next word is `keyword` used as one: a property of that name has
    // "=" after it.
    bool NextIsKeyword(bool (*isKeyword)(std::string_view)) {
        // Looks one token past the word, then restores Pos, Line and Next, so nothing is consumed.
        // "end" alone ends the object, but "End = 3" is a property named End; likewise "object =
        // 1" is a property.
        if (Next.Kind != TTokenKind::Word || !isKeyword(LowerCase(Next.Text))) return false;
        const std::size_t pos = Pos;
        const int line = Line;
        const TToken word = Next;
        Advance();
        const bool property = NextIs("=");
        Pos = pos;
        Line = line;
        Next = word;
        return !property;
    }
    static bool IsEnd(std::string_view lower) { return lower == "end"; }

    TFormObject ReadObject(int depth) {
        if (depth > MaxFormNesting) Fail("objects are nested too deeply");
        TFormObject object;
        // The keyword's case is free: "Object" and "OBJECT" read alike.
        const std::string keyword = LowerCase(TakeWord("\"object\""));
        if (!IsObjectKeyword(keyword)) Fail("\"object\" expected");
        if (keyword == "inherited") object.Flags |= ff_Inherited;
        if (keyword == "inline") object.Flags |= ff_Inline;
        object.ClassName = TakeWord("a class name");
        // With a colon, the first word was the name: "Button1: TButton" gives Name Button1 and
        // ClassName TButton. Without one, the object is unnamed.
        if (NextIs(":")) {
            Advance();
            object.Name = object.ClassName;
            object.ClassName = TakeWord("a class name");
        }
        if (NextIs("[")) {
            Advance();
            // Read as a value, so a sign is allowed. Only the 8- to 32-bit kinds pass, the same as
            // in the resource reader.
            const TFormValue position = ReadValue(depth);
            if (position.Type > TFormValueType::Int32 || position.Type < TFormValueType::Int8)
                Fail("the child position is no integer");
            object.ChildPos = position.Integer;
            Expect("]");
        }
        for (;;) {
            // Every entry in an object starts with a word. Running out of text also fails here,
            // because End is no word.
            if (Next.Kind != TTokenKind::Word) Fail("a property, an object or \"end\" expected");
            if (NextIsKeyword(IsEnd)) break;
            if (NextIsKeyword(IsObjectKeyword))
                object.Children.push_back(ReadObject(depth + 1));
            else
                object.Properties.push_back(ReadProperty(depth));
        }
        // Consumes the "end".
        Advance();
        return object;
    }

    TFormProperty ReadProperty(int depth) {
        TFormProperty property;
        property.Name = TakeWord("a property name");
        Expect("=");
        property.Value = ReadValue(depth);
        return property;
    }

    TFormValue ReadValue(int depth) {
        if (depth > MaxFormNesting) Fail("values are nested too deeply");
        TFormValue value;
        switch (Next.Kind) {
            case TTokenKind::End:
                Fail("a value expected");
            case TTokenKind::String:
                // ReadString consumes its own tokens, including strings joined by "+", so no
                // Advance follows.
                ReadString(value);
                return value;
            case TTokenKind::Number:
                ReadNumber(value);
                Advance();
                return value;
            case TTokenKind::Word:
                ReadWordValue(value);
                Advance();
                return value;
            case TTokenKind::Symbol:
                break;
        }
        const std::string symbol = Next.Text;
        if (symbol == "(") {
            Advance();
            value.Type = TFormValueType::List;
            // Items are separated only by blanks, not commas. A missing ")" runs into End, where
            // ReadValue fails.
            while (!NextIs(")"))
                value.Items.push_back(ReadValue(depth + 1));
            Advance();
        } else if (symbol == "[") {
            Advance();
            value.Type = TFormValueType::Set;
            while (!NextIs("]")) {
                // A comma is required before every element but the first: "[fsBold, fsItalic]".
                if (!value.Names.empty()) Expect(",");
                value.Names.push_back(TakeWord("a set element"));
            }
            Advance();
        } else if (symbol == "{") {
            value.Type = TFormValueType::Binary;
            // ReadBinary scans raw characters from just past the "{"; the tokenizer would cut hex
            // digits into number and word tokens.
            ReadBinary(value.Text);
        } else if (symbol == "<") {
            Advance();
            value.Type = TFormValueType::Collection;
            while (!NextIs(">"))
                value.Collection.push_back(ReadCollectionItem(depth + 1));
            Advance();
        } else {
            Fail("a value expected");
        }
        return value;
    }

    void ReadWordValue(TFormValue& value) {
        const std::string lower = LowerCase(Next.Text);
        // Matched ignoring case; any other word becomes an Ident that keeps its case.
        if (lower == "true") {
            value.Type = TFormValueType::True;
        } else if (lower == "false") {
            value.Type = TFormValueType::False;
        } else if (lower == "nil") {
            value.Type = TFormValueType::Nil;
        } else if (lower == "null") {
            value.Type = TFormValueType::Null;
        } else {
            value.Type = TFormValueType::Ident;
            value.Text = Next.Text;
        }
    }

    // Parts joined by "+" make one string.
    void ReadString(TFormValue& value) {
        std::vector<std::pair<char32_t, bool>> codes;
        for (;;) {
            if (Next.Kind != TTokenKind::String) Fail("a string expected after \"+\"");
            codes.insert(codes.end(), Next.Codes.begin(), Next.Codes.end());
            Advance();
            if (!NextIs("+")) break;
            Advance();
        }
        // A code above 127 names a Unicode character, not a byte of whatever
        // code page reads the form.
        bool wide = false;
        for (const auto& [code, fromNumber] : codes)
            wide = wide || code > 255 || (fromNumber && code > 127);
        if (wide) {
            // The bytes that stood in the text are UTF-8 there.
            std::string bytes;
            for (std::size_t i = 0; i < codes.size(); ++i) {
                if (codes[i].second) {
                    AppendUtf8(value.Text, codes[i].first);
                    continue;
                }
                bytes.clear();
                // A run of literal bytes is gathered and decoded as UTF-8 as a whole, since one
                // character can span several bytes.
                for (; i < codes.size() && !codes[i].second; ++i)
                    bytes += static_cast<char>(codes[i].first);
                // Steps back one, so that the outer loop's increment lands on the first code after
                // the run.
                --i;
                for (std::size_t at = 0; at < bytes.size();)
                    AppendUtf8(value.Text, DecodeUtf8(bytes, at));
            }
            value.Type = TFormValueType::WString;
            return;
        }
        for (const auto& [code, fromNumber] : codes)
            value.Text += static_cast<char>(code);
        // The same 255-byte split the resource writer makes between String and LString.
        value.Type = value.Text.size() > 255 ? TFormValueType::LString : TFormValueType::String;
    }

    void ReadNumber(TFormValue& value) {
        std::string text = Next.Text;
        // The last character may be a kind suffix: s for Single, d for Date, c for Currency.
        const char suffix = LowerAscii(text.back());
        const bool hex = text.find('$') != std::string::npos;
        // In hexadecimal, "c" and "d" are digits, so hex numbers take no suffix.
        const bool suffixed = !hex && (suffix == 's' || suffix == 'c' || suffix == 'd');
        if (suffixed) text.pop_back();
        const bool negative = text.starts_with('-');
        if (text.starts_with('-') || text.starts_with('+')) text.erase(0, 1);
        const bool isFloat = !hex && text.find_first_of(".eE") != std::string::npos;
        // Integer text with an s or d suffix takes the float path: "3d" is the Date 3.0.
        if (!isFloat && suffix != 's' && suffix != 'd') {
            const int base = hex ? 16 : 10;
            if (hex) text.erase(0, 1);
            std::uint64_t magnitude = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
            // The smallest integer has no positive counterpart.
            const std::uint64_t largest = std::uint64_t{1} << 63;
            // A negative number may reach 2^63, a positive one only 2^63 − 1. For
            // "-9223372036854775808" the magnitude is 2^63, and 0 − magnitude wraps to the same
            // bit pattern, which converts to the smallest int64.
            if (error != std::errc() || end != text.data() + text.size() ||
                magnitude > largest - (negative ? 0 : 1))
                Fail("\"" + Next.Text + "\" is no number");
            value.Integer = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
            // Currency keeps its integer as written. Other integers take the smallest kind, so
            // "300" becomes Int16 and "-$10" becomes Int8 -16.
            value.Type = suffixed ? TFormValueType::Currency : SmallestIntegerType(value.Integer);
            return;
        }
        if (suffix == 'c') Fail("a currency value is stored without a fraction");
        // Each kind is read in its own precision: a value read as an extended
        // and then rounded to a double or single could round twice.
        std::optional<long double> magnitude;
        value.Type = suffix == 's'   ? TFormValueType::Single
                     : suffix == 'd' ? TFormValueType::Date
                                     : TFormValueType::Extended;
        if (value.Type == TFormValueType::Single)
            magnitude = ParseFloat<float>(text);
        else if (value.Type == TFormValueType::Date)
            magnitude = ParseFloat<double>(text);
        else
            magnitude = ParseFloat<long double>(text);
        if (!magnitude) Fail("\"" + Next.Text + "\" is no number of its kind");
        // The sign was removed before parsing, so it is applied here.
        value.Float = negative ? -*magnitude : *magnitude;
    }

    // Hexadecimal digits up to "}", blanks and line breaks between them.
    void ReadBinary(std::string& bytes) {
        int high = -1;
        // Reads raw characters; Pos starts just after the "{", which Advance already passed.
        for (;; ++Pos) {
            if (Pos >= Text.size()) Fail("binary data is not closed with \"}\"");
            const char c = Text[Pos];
            if (c == '}') break;
            if (c == '\n') ++Line;
            if (IsBlank(c)) continue;
            if (!IsHexDigit(c)) Fail("binary data holds a character that is no hexadecimal digit");
            const int digit = IsDigit(c) ? c - '0' : LowerAscii(c) - 'a' + 10;
            if (high < 0) {
                high = digit;
            } else {
                // Two digits make one byte, the first being the high nibble: "3F" gives 63.
                bytes += static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
        if (high >= 0) Fail("binary data holds an odd number of digits");
        // Steps over the "}" and loads the token after it.
        ++Pos;
        Advance();
    }

    TFormCollectionItem ReadCollectionItem(int depth) {
        TFormCollectionItem item;
        // Each entry begins with the word "item", optionally followed by an "[n]" order value.
        Expect("item");
        if (NextIs("[")) {
            Advance();
            item.Index = ReadValue(depth);
            if (item.Index->Type < TFormValueType::Int8 || item.Index->Type > TFormValueType::Int32)
                Fail("an item's order value is no 32-bit integer");
            Expect("]");
        }
        // Properties run until a bare "end". If "end" is missing, End reaches TakeWord in
        // ReadProperty, which fails.
        while (!NextIsKeyword(IsEnd))
            item.Properties.push_back(ReadProperty(depth));
        Advance();
        return item;
    }
};

}  // namespace

TFormObject ReadFormText(std::string_view text) {
    return TTextReader(text).ReadRoot();
}

std::string WriteFormText(const TFormObject& root) {
    TTextWriter writer;
    // Level 0: the root sits at the left margin and its contents indent from there.
    writer.Object(root, 0);
    return writer.Out;
}
