#pragma once
// The fixed texts of the generated comment blocks (the file header and the
// block in front of each routine) and the tests that tell generated lines from
// the lines a user wrote into a block. Labels come in English and German; the
// German ones are written in UTF-8.

#include <cstddef>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "{wk" and 71 hyphens: the first line of every generated block.
inline const std::string CommentBlockStart = "{wk" + std::string(71, '-');
// 71 hyphens and "wk}": the last line of every generated block.
inline const std::string CommentBlockEnd = std::string(71, '-') + "wk}";
// What marks the end line of an existing block.
constexpr std::string_view CommentBlockEndMark = "--wk}";

// Where the generated block that starts on lines[start] ends: the index of
// the line that holds its end mark. The block must start the line (blanks
// aside) and its comment must close exactly at the end mark; otherwise (the
// end mark was deleted or the comment closes elsewhere) there is no generated
// block here and nothing is returned, so that no line of the user's is taken
// for part of a block.
// `TLines` gives its lines by index and its size(), as a vector of views does.
template <class TLines>
std::optional<std::size_t> FindCommentBlockEnd(const TLines& lines, std::size_t start) {
    const std::string_view first = lines[start];
    const std::size_t opening = first.find_first_not_of(' ');
    if (opening == std::string_view::npos ||
        first.compare(opening, CommentBlockStart.size(), CommentBlockStart) != 0)
        return std::nullopt;
    std::size_t from = opening + CommentBlockStart.size();
    for (std::size_t index = start; index < lines.size(); ++index, from = 0) {
        const std::string_view line = lines[index];
        const std::size_t closing = line.find('}', from);
        if (closing == std::string_view::npos) continue;
        const std::size_t mark = closing + 1 - CommentBlockEndMark.size();
        const bool atMark =
            closing + 1 >= CommentBlockEndMark.size() &&
            line.compare(mark, CommentBlockEndMark.size(), CommentBlockEndMark) == 0;
        if (atMark && mark >= from) return index;
        return std::nullopt;
    }
    return std::nullopt;
}

// The lines of `text`; CR LF, LF and CR each end a line, and the text after
// the last line end is a line too.
std::vector<std::string> SplitLines(const std::string& text);
// The same lines as views into `text`, which must outlive them.
std::vector<std::string_view> SplitLineViews(std::string_view text);

// The labels of one language. Texts start with their blanks as written.
struct TCommentLabels {
    const char* SummaryList;  // heading of the header's summary list (underlined)
    const char* WarningList;  // heading of the header's warning list (underlined)
    const char* Parameters;
    const char* Result;
    const char* HistoryHeading;
    const char* HistoryDate;  // strftime format of the date that opens a history line
    const char* Purpose;
    const char* PurposePlaceholder;
    const char* CommentPercentage;  // "%d" for the comments, the lines, the percentage
    const char* Complexity;
    const char* LinesOfCode;
};

// The underlines of the header's two list headings.
constexpr int SummaryUnderlineLength = 67;
constexpr int WarningUnderlineLength = 24;

// 0 English, any other value German (the engine's LabelLanguage).
const TCommentLabels& CommentLabels(int language);
extern const char* const CommentNameLabel;  // "  Name:       "

// Lines of a block that only the pass writes: a block line is the user's when
// it begins with two blanks and holds none of the generated labels of either
// language (the name label included, so that no generated line is ever read
// back as the user's).
bool IsUserCommentLine(std::string_view line);
// The purpose placeholder of either language (blanks around it aside).
bool IsPurposePlaceholder(std::string_view line);

// "too complex", "very complex", "quite complex", or empty below 8.
const char* ComplexityClass(int complexity);

// The text of a comment without its delimiters ("{ }", "(* *)" or a leading
// "//"), trimmed; a view into `comment`.
std::string_view StripDelimitersAndTrim(std::string_view comment);
// `text` made safe inside a "{ }" comment: braces become parentheses, so that
// copied text can neither end the block early nor open a nested comment.
std::string CommentSafe(std::string text);
// Appends `part` to `text`, made safe as CommentSafe does.
void AppendCommentSafe(std::string& text, std::string_view part);

// Text made line by line: the lines joined by LF, and how many there are.
// The blocks are written straight into the text of the pass, so that no line
// is built on its own first. A text handed on in pieces (HandOnInPieces) holds
// only the piece being made: a pass over a large unit never holds its whole
// output, which may be several times the unit's size.
class TJoinedLines {
  public:
    using TPieceWriter = std::function<void(std::string_view)>;

    // From now on, whenever the text holds `pieceSize` bytes or more at the
    // start of a line, it goes to `write` and the text starts empty again.
    // Each piece ends at the end of a line; the LF between two lines begins
    // the next piece. A line (or part of one) of `pieceSize` bytes or more
    // goes on as a piece of its own, after the LF before it.
    void HandOnInPieces(TPieceWriter write, std::size_t pieceSize);
    // Hands what is left to the writer (when there is one).
    void Finish();

    // Starts a line and returns the text, to append the line's content to.
    std::string& NewLine() {
        if (Count++ > 0) {
            if (Text.size() >= PieceSize) HandOn();
            Text += '\n';
        }
        return Text;
    }
    // Inline: it runs for nearly every line. A line as long as a piece goes
    // on without a copy.
    void Add(std::string_view line) {
        if (line.size() < PieceSize)
            NewLine() += line;
        else
            Add(line, 0, {});
    }
    // Adds the line `head`, `blanks` blanks, `tail`.
    void Add(std::string_view head, std::size_t blanks, std::string_view tail);
    // Adds the lines [first, last) of `lines`, which gives its lines by index
    // as views: the text grows once per piece and each line is one copy, which
    // matters for the long stretches a pass keeps as they are.
    template <class TLines>
    void AddRange(const TLines& lines, std::size_t first, std::size_t last);

    std::string Text;  // the text made so far, or the piece not yet handed on
    std::size_t Count = 0;

  private:
    TPieceWriter Write;
    std::size_t PieceSize = static_cast<std::size_t>(-1);

    void HandOn();
};

template <class TLines>
void TJoinedLines::AddRange(const TLines& lines, std::size_t first, std::size_t last) {
    while (first != last) {
        if (Count > 0 && Text.size() >= PieceSize) HandOn();
        // The lines that fill the current piece, at least one.
        std::size_t end = first;
        std::size_t length = 0;
        do {
            length += std::string_view(lines[end]).size() + 1;
            ++end;
        } while (end != last && Text.size() + length < PieceSize);
        if (Count == 0) --length;  // the first line of the text has no LF before it
        std::size_t at = Text.size();
        Text.resize(at + length);
        char* const data = Text.data();
        for (; first != end; ++first) {
            if (Count++ > 0) data[at++] = '\n';
            const std::string_view line = lines[first];
            std::memcpy(data + at, line.data(), line.size());
            at += line.size();
        }
    }
}

// The clock of the comment blocks (dates of history lines and of the
// header's placeholders); tests replace it to get fixed dates.
using TCommentClock = std::time_t (*)();
extern TCommentClock CommentBlockClock;
// The clock's time as local time, formatted with strftime's `format`.
std::string FormatCommentTime(const char* format);
