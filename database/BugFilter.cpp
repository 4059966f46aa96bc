/*
 * Turns a filter text into a tree of TFilterNode objects in two stages. Tokenize splits the text
 * into names, numbers, quoted strings and comparison symbols. TParser then descends the grammar by
 * precedence (or, and, not, primary) and resolves field names against the table's columns. The
 * resulting nodes evaluate a TRecord directly. Every error goes through Fail as a TFilterError
 * carrying a 1-based character position. TRowFilter owns the root node, and FilterRows applies it
 * to a vector of rows.
 */
#include "database/BugFilter.h"

#include <QString>

#include <cctype>
#include <cstdlib>
#include <optional>

namespace {

enum class TTokenKind { Name, Number, String, Symbol, End };

// Position is the 0-based offset where the token starts; the End token's Position is the text
// length.
struct TToken {
    TTokenKind Kind;
    std::string Text;  // a name, the number's digits, the string's value, the symbol
    std::size_t Position;
};

// Reports positions 1-based: an error at offset 0 reads "at position 1".
[[noreturn]] void Fail(const std::string& what, std::size_t position) {
    throw TFilterError(what + " at position " + std::to_string(position + 1));
}

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNamePart(char c) {
    return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c));
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whitespace only separates tokens. The final End token at text.size() lets the parser peek
// without a bounds check.
std::vector<TToken> Tokenize(const std::string& text) {
    std::vector<TToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const std::size_t start = i;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (IsNameStart(c)) {
            while (i < text.size() && IsNamePart(text[i]))
                ++i;
            tokens.push_back({TTokenKind::Name, text.substr(start, i - start), start});
        } else if (IsDigit(c) || (c == '-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            ++i;
            while (i < text.size() && IsDigit(text[i]))
                ++i;
            // A fraction needs a digit after the dot. In "12." the dot stays behind and later
            // fails as an unexpected character.
            if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
                ++i;
                while (i < text.size() && IsDigit(text[i]))
                    ++i;
            }
            // A letter, digit or underscore right after the number, as in "12abc" or "1.5x", is
            // one malformed token rather than two tokens.
            if (i < text.size() && IsNamePart(text[i])) Fail("Malformed number", start);
            tokens.push_back({TTokenKind::Number, text.substr(start, i - start), start});
        } else if (c == '\'') {
            std::string value;
            // A doubled quote inside a string stands for one quote, so 'it''s' gives it's.
            // Reaching the end of the text fails at the opening quote.
            for (++i;; ++i) {
                if (i >= text.size()) Fail("Unterminated string", start);
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        value += '\'';
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    value += text[i];
                }
            }
            ++i;
            tokens.push_back({TTokenKind::String, value, start});
        } else if (c == '<' || c == '>') {
            ++i;
            // Produces "<", "<=", "<>", ">" or ">=". Because only '<' may take '>', the text "><"
            // becomes two tokens.
            if (i < text.size() && (text[i] == '=' || (c == '<' && text[i] == '>'))) ++i;
            tokens.push_back({TTokenKind::Symbol, text.substr(start, i - start), start});
        } else if (c == '=' || c == '(' || c == ')') {
            ++i;
            tokens.push_back({TTokenKind::Symbol, std::string(1, c), start});
        } else {
            Fail(std::string("Unexpected character '") + c + "'", start);
        }
    }
    tokens.push_back({TTokenKind::End, "", text.size()});
    return tokens;
}

bool SameWord(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Boolean columns count as numbers, so a number literal compares with them numerically.
bool IsNumberColumn(TColumnType type) {
    return type == TColumnType::Int32 || type == TColumnType::Int16 || type == TColumnType::Boolean;
}

int CompareText(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
}

// Whether `text` matches a "like" pattern. Greedy with one backtrack point
// (the last %), so hostile patterns cost at most length x length steps.
bool LikeMatch(const QString& text, const QString& pattern) {
    // Example with "abc" and "a%c": 'a' matches; '%' records starP 1 and starT 1; 'c' fails
    // against 'b', so the scan resumes with t at 2; 'c' then matches and the pattern ends, giving
    // true.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing % signs match the empty rest, so "ab" matches "ab%".
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

// The row's value of a column as text ("" never stands for null here).
std::optional<std::string> TextOf(const TFieldValue& value) {
    // Integers become decimal text, so "like" and text comparisons also work on number columns.
    // Any other variant, such as null, gives no text, and the node rejects the row.
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return std::nullopt;
}

}  // namespace

// Declared outside the anonymous namespace because the header names TFilterNode and TRowFilter
// holds its root as a shared pointer to const.
class TFilterNode {
  public:
    virtual ~TFilterNode() = default;
    virtual bool Accepts(const TRecord& row) const = 0;
};

namespace {

using TNodePtr = std::shared_ptr<const TFilterNode>;

class TLogicNode : public TFilterNode {
  public:
    TLogicNode(bool isAnd, TNodePtr left, TNodePtr right)
        : isAnd_(isAnd), left_(std::move(left)), right_(std::move(right)) {}
    bool Accepts(const TRecord& row) const override {
        // The right side is evaluated only when the left does not already decide the answer.
        return isAnd_ ? left_->Accepts(row) && right_->Accepts(row)
                      : left_->Accepts(row) || right_->Accepts(row);
    }

  private:
    bool isAnd_;
    TNodePtr left_, right_;
};

class TNotNode : public TFilterNode {
  public:
    explicit TNotNode(TNodePtr inner) : inner_(std::move(inner)) {}
    bool Accepts(const TRecord& row) const override { return !inner_->Accepts(row); }

  private:
    TNodePtr inner_;
};

class TTrueNode : public TFilterNode {
  public:
    bool Accepts(const TRecord&) const override { return true; }
};

class TIsNullNode : public TFilterNode {
  public:
    TIsNullNode(std::string column, bool negated) : column_(std::move(column)), negated_(negated) {}
    // With negated set this is "is not null": a non-null field passes.
    bool Accepts(const TRecord& row) const override { return row.isNull(column_) != negated_; }

  private:
    std::string column_;
    bool negated_;
};

class TLikeNode : public TFilterNode {
  public:
    TLikeNode(std::string column, const std::string& pattern)
        : column_(std::move(column)), pattern_(QString::fromStdString(pattern).toCaseFolded()) {}
    bool Accepts(const TRecord& row) const override {
        const auto text = TextOf(row.value(column_));
        return text && LikeMatch(QString::fromStdString(*text).toCaseFolded(), pattern_);
    }

  private:
    std::string column_;
    QString pattern_;
};

class TCompareNode : public TFilterNode {
  public:
    // numeric_ is set only for a number column compared against a number literal. number_ is read
    // only in that case.
    TCompareNode(std::string column, bool numberColumn, std::string op, const TToken& literal)
        : column_(std::move(column)),
          op_(std::move(op)),
          literal_(literal.Text),
          numeric_(numberColumn && literal.Kind == TTokenKind::Number),
          number_(std::strtod(literal.Text.c_str(), nullptr)) {}

    bool Accepts(const TRecord& row) const override {
        const TFieldValue& value = row.value(column_);
        int order = 0;
        // The numeric path requires an integer value. A null in a number column rejects the row.
        // For example, with "Priority < 2.5" a value of 2 gives order -1 and passes.
        if (numeric_) {
            const auto* number = std::get_if<std::int64_t>(&value);
            if (!number) return false;
            const double left = static_cast<double>(*number);
            order = left < number_ ? -1 : (left > number_ ? 1 : 0);
        } else {
            // Text comparison ignores case, so Status = 'open' passes "Open". A number literal
            // against a text column compares as text, so Title = 5 matches the text "5".
            const auto text = TextOf(value);
            if (!text) return false;
            order = CompareText(*text, literal_);
        }
        if (op_ == "=") return order == 0;
        if (op_ == "<>") return order != 0;
        if (op_ == "<") return order < 0;
        if (op_ == ">") return order > 0;
        if (op_ == "<=") return order <= 0;
        // The parser lets only the six comparison symbols through, so this last case is ">=".
        return order >= 0;
    }

  private:
    std::string column_, op_, literal_;
    bool numeric_;
    double number_;
};

class TParser {
  public:
    TParser(const std::string& text, const TTableDef& table)
        : tokens_(Tokenize(text)), table_(table) {}

    TNodePtr ParseAll() {
        // An empty or blank text yields only the End token and so becomes the filter that passes
        // every row.
        if (peek().Kind == TTokenKind::End) return std::make_shared<TTrueNode>();
        TNodePtr root = parseOr();
        // Leftover tokens fail at the first one: "Status = 'a' 'b'" is reported at the second
        // string.
        if (peek().Kind != TTokenKind::End)
            Fail("Unexpected '" + peek().Text + "'", peek().Position);
        return root;
    }

  private:
    // Bounds the nesting of "not" and parentheses, so no text can exhaust the stack.
    struct TDepth {
        // The 101st nested level fails. The destructor restores the count even when Fail throws.
        explicit TDepth(TParser& parser) : parser_(parser) {
            if (++parser_.depth_ > 100) Fail("Filter nested too deeply", parser_.peek().Position);
        }
        ~TDepth() { --parser_.depth_; }
        TParser& parser_;
    };

    const TToken& peek() const { return tokens_[next_]; }
    // take never moves past the End token, so repeated calls at the end keep answering End, and
    // errors there report the text length.
    const TToken& take() { return tokens_[next_ == tokens_.size() - 1 ? next_ : next_++]; }
    // Only Name tokens can be keywords, so a quoted 'and' is a string, never the operator.
    bool takeWord(const char* word) {
        if (peek().Kind != TTokenKind::Name || !SameWord(peek().Text, word)) return false;
        take();
        return true;
    }
    bool takeSymbol(const char* symbol) {
        if (peek().Kind != TTokenKind::Symbol || peek().Text != symbol) return false;
        take();
        return true;
    }

    // Both loops build left-leaning trees, and "and" binds tighter: "a or b and c" means a or (b
    // and c).
    TNodePtr parseOr() {
        TNodePtr left = parseAnd();
        while (takeWord("or"))
            left = std::make_shared<TLogicNode>(false, left, parseAnd());
        return left;
    }
    TNodePtr parseAnd() {
        TNodePtr left = parseNot();
        while (takeWord("and"))
            left = std::make_shared<TLogicNode>(true, left, parseNot());
        return left;
    }
    TNodePtr parseNot() {
        TDepth depth(*this);
        // Each "not" adds a nesting level, so a long chain of "not" is bounded as well.
        if (takeWord("not")) return std::make_shared<TNotNode>(parseNot());
        return parsePrimary();
    }
    TNodePtr parsePrimary() {
        if (takeSymbol("(")) {
            TDepth depth(*this);
            TNodePtr inner = parseOr();
            if (!takeSymbol(")")) Fail("')' expected", peek().Position);
            return inner;
        }
        // The node keeps the table's spelling of the column (column->Name), not the spelling that
        // was typed.
        const TToken field = take();
        if (field.Kind != TTokenKind::Name) Fail("Field name expected", field.Position);
        const TColumnDef* column = findColumn(field.Text);
        if (!column) Fail("Unknown field '" + field.Text + "'", field.Position);
        if (takeWord("is")) {
            const bool negated = takeWord("not");
            if (!takeWord("null")) Fail("'null' expected", peek().Position);
            return std::make_shared<TIsNullNode>(column->Name, negated);
        }
        if (takeWord("like")) {
            const TToken pattern = take();
            if (pattern.Kind != TTokenKind::String) Fail("String expected", pattern.Position);
            return std::make_shared<TLikeNode>(column->Name, pattern.Text);
        }
        const TToken op = take();
        // Apart from parentheses, the tokenizer makes only comparison symbols, so any remaining
        // symbol is accepted as the operator.
        if (op.Kind != TTokenKind::Symbol || op.Text == "(" || op.Text == ")")
            Fail("Comparison expected", op.Position);
        const TToken literal = take();
        if (literal.Kind != TTokenKind::Number && literal.Kind != TTokenKind::String)
            Fail("Number or string expected", literal.Position);
        return std::make_shared<TCompareNode>(column->Name, IsNumberColumn(column->Type), op.Text,
                                              literal);
    }

    const TColumnDef* findColumn(const std::string& name) const {
        // Answers the first column whose name matches without letter case.
        for (const TColumnDef& column : table_.Columns)
            if (SameWord(name, column.Name)) return &column;
        return nullptr;
    }

    std::vector<TToken> tokens_;
    std::size_t next_ = 0;
    int depth_ = 0;
    const TTableDef& table_;
};

}  // namespace

// Parsing happens here. If it throws, no filter object exists.
TRowFilter::TRowFilter(const std::string& text, const TTableDef& table)
    : text_(text), root_(TParser(text, table).ParseAll()) {}

TRowFilter::~TRowFilter() = default;
TRowFilter::TRowFilter(TRowFilter&&) noexcept = default;
TRowFilter& TRowFilter::operator=(TRowFilter&&) noexcept = default;

bool TRowFilter::Accepts(const TRecord& row) const {
    return root_->Accepts(row);
}

// Answers an empty string when the text parses. Exceptions other than TFilterError propagate.
std::string TRowFilter::Check(const std::string& text, const TTableDef& table) {
    try {
        TRowFilter filter(text, table);
        return {};
    } catch (const TFilterError& error) {
        return error.what();
    }
}

// Copies each row that passes, so the input vector is left unchanged.
std::vector<TRecord> FilterRows(const std::vector<TRecord>& rows, const TRowFilter& filter) {
    std::vector<TRecord> passed;
    for (const TRecord& row : rows)
        if (filter.Accepts(row)) passed.push_back(row);
    return passed;
}
