#include "engine/blocks/CommentBlockRoutine.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "engine/Utilities.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/blocks/UserNames.h"

namespace {

// Items of the block are indented this far below their label.
const std::string kItemIndent(5, ' ');
// A history line: "  " and the date (11 characters with the label's blanks),
// the coder (8), a blank, the checksum (2), two blanks and the comment.
constexpr std::size_t kHistoryCommentStart = 22;  // in the trimmed line
constexpr std::size_t kHistoryChecksumColumn = 20;
constexpr std::size_t kHistoryChecksumWidth = 4;
const char* const kInitialVersion = "Initial version!";
const char* const kUpdate = "Update";

std::string SafeSubstr(const std::string& text, std::size_t from, std::size_t count) {
    return from < text.size() ? text.substr(from, count) : std::string();
}

bool StartsWithEither(const std::string& line, const char* english, const char* german) {
    const std::string text = Trim(line);
    return text == Trim(english) || text == Trim(german);
}

// Calls `take` with each line of the routine's comments as the purpose shows
// them when the user wrote none: trimmed, not yet made comment-safe.
template <typename Take>
void ForEachCommentPurposeLine(const TFunctionDefinitionBlock& routine, Take take) {
    for (const std::string& comment : routine.Comments) {
        const std::string_view text = StripDelimitersAndTrim(comment);
        // Directives and generated blocks of nested routines are no description.
        if (text.size() <= 1 || text.front() == '$' || text.find("--wk") != std::string::npos)
            continue;
        std::size_t from = 0;
        while (from <= text.size()) {
            std::size_t end = text.find_first_of("\r\n", from);
            if (end == std::string::npos) end = text.size();
            const std::string_view line = TrimmedView(text.substr(from, end - from));
            if (!line.empty()) take(line);
            from = end + 1;
        }
    }
}

// Appends one line of the routine's comments as the purpose shows it.
void AppendPurposeLine(std::string& text, std::string_view line) {
    AppendCommentSafe(text += kItemIndent, line);
}

// Reads the lines after a label while they are the user's; returns the index
// of the first line that is not.
std::size_t UserLinesFrom(const std::vector<std::string>& body, std::size_t index,
                          std::vector<std::string>& out) {
    while (index < body.size() && IsUserCommentLine(body[index]))
        out.push_back(body[index++]);
    return index;
}

void KeepHistory(const std::vector<std::string>& lines, TUserBlockTexts& user) {
    for (const std::string& line : lines) {
        const std::string comment =
            Trim(SafeSubstr(Trim(line), kHistoryCommentStart, std::string::npos));
        if (comment == kInitialVersion || comment == kUpdate) continue;
        user.History.push_back(line);
        user.LastChecksum = Trim(SafeSubstr(line, kHistoryChecksumColumn, kHistoryChecksumWidth));
    }
}

// The placeholder and the comment lines generated after it are no text of the
// user's; whatever else stands there is.
void KeepPurpose(const std::vector<std::string>& lines, const TFunctionDefinitionBlock& routine,
                 TUserBlockTexts& user) {
    std::vector<std::string> generated;
    ForEachCommentPurposeLine(routine, [&generated](std::string_view line) {
        AppendPurposeLine(generated.emplace_back(), line);
    });
    bool afterPlaceholder = false;
    for (const std::string& line : lines) {
        if (IsPurposePlaceholder(line)) {
            afterPlaceholder = true;
            continue;
        }
        if (afterPlaceholder &&
            std::find(generated.begin(), generated.end(), line) != generated.end())
            continue;
        user.Purpose.push_back(line);
    }
    user.HasPurpose = !user.Purpose.empty();
}

// "     name description": the description of a parameter.
void KeepParameterDescription(const std::string& line, TUserBlockTexts& user,
                              const TFunctionDefinitionBlock& routine) {
    if (line.compare(0, kItemIndent.size(), kItemIndent) != 0) return;
    const std::vector<std::string> parameters = routine.Parameters();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& name = parameters[i];
        const std::size_t after = kItemIndent.size() + name.size();
        if (line.size() <= after || line[after] != ' ' ||
            LowerCase(line.substr(kItemIndent.size(), name.size())) != LowerCase(name))
            continue;
        const std::size_t text = line.find_first_not_of(": ", after);
        if (text != std::string::npos) user.Parameters[i] = name + " : " + line.substr(text);
        return;
    }
}

// Appends `format` with each "%d" replaced by the next of `values`, by hand
// as the history line is.
void AppendWithNumbers(std::string& text, std::string_view format,
                       std::initializer_list<int> values) {
    const int* next = values.begin();
    for (std::size_t at = format.find("%d"); at != std::string_view::npos && next != values.end();
         at = format.find("%d")) {
        text += format.substr(0, at);
        text += std::to_string(*next++);
        format.remove_prefix(at + 2);
    }
    text += format;
}

// "  c comments in l lines = p%"; without its leading blanks when `trimmed`.
void AppendCommentPercentage(std::string& text, const TFunctionDefinitionBlock& routine,
                             const TCommentLabels& labels, bool trimmed) {
    const int lines = std::max(1, routine.Lines);
    const std::string_view format = labels.CommentPercentage;
    AppendWithNumbers(text, trimmed ? TrimmedView(format) : format,
                      {routine.CommentCount, lines, routine.CommentCount * 100 / lines});
    text += '%';
}

// The complexity label and number, then the class word and a blank (14
// blanks when there is none), for the lines that continue after it.
void AppendComplexityWithClass(std::string& text, const TFunctionDefinitionBlock& routine,
                               const TCommentLabels& labels) {
    const std::string_view word = ComplexityClass(routine.Complexity);
    text += labels.Complexity;
    text += std::to_string(routine.Complexity);
    text += ' ';
    if (word.empty()) {
        text.append(14, ' ');
    } else {
        text += word;
        text += ' ';
    }
}

std::string HexChecksum(int checksum) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const unsigned value = static_cast<unsigned>(checksum) & 0xFFu;
    return {kDigits[value >> 4], kDigits[value & 0xFu]};
}

// Built by hand: formatting through printf cost more than the rest of a
// routine's block.
std::string HistoryLine(const std::string& checksum, const char* comment,
                        const TCommentLabels& labels) {
    std::string line = FormatCommentTime(labels.HistoryDate);
    line += UserNameShort;
    if (UserNameShort.size() < UserNameShortLength)
        line.append(UserNameShortLength - UserNameShort.size(), ' ');
    line += ' ';
    line += checksum;
    line += "  ";
    line += comment;
    // Without padding after the comment: kept lines are read back without
    // trailing blanks, so a kept line reads the same on every run.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

class TBlockWriter {
  public:
    TBlockWriter(TJoinedLines& out, const TFunctionDefinitionBlock& routine,
                 const TUserBlockTexts& user, const TCommentLabels& labels)
        : Out(out), Routine(routine), User(user), Labels(labels) {}

    void Item(TFunctionCommentOptions item);
    // Starts a line of the block (the routine's indentation in front) and
    // returns the text to append its content to.
    std::string& NewLine() {
        return Out.NewLine().append(static_cast<std::size_t>(Routine.Indent), ' ');
    }

  private:
    template <typename... Parts>
    void Add(const Parts&... parts) {
        std::string& text = NewLine();
        ((text += parts), ...);
    }

    TJoinedLines& Out;
    const TFunctionDefinitionBlock& Routine;
    const TUserBlockTexts& User;
    const TCommentLabels& Labels;
};

void TBlockWriter::Item(TFunctionCommentOptions item) {
    switch (item) {
        case fco_Function_Name:
            Add(CommentNameLabel, Routine.Name());
            break;
        case fco_Function_Parameters:
            Add(Labels.Parameters);
            for (const std::string& entry : User.Parameters)
                Add(kItemIndent, entry);
            break;
        case fco_Return_Value:
            Add(Labels.Result);
            Add(kItemIndent, Routine.ResultType());
            break;
        case fco_Percentage_Comments:
            AppendCommentPercentage(NewLine(), Routine, Labels, false);
            break;
        case fco_Purpose_Field:
            Add(Labels.Purpose);
            if (User.HasPurpose) {
                for (const std::string& line : User.Purpose)
                    Add(line);
            } else {
                Add(Labels.PurposePlaceholder);
                ForEachCommentPurposeLine(
                    Routine, [this](std::string_view line) { AppendPurposeLine(NewLine(), line); });
            }
            break;
        case fco_Complexity_Line:
            Add(Labels.Complexity, std::to_string(Routine.Complexity), " ",
                ComplexityClass(Routine.Complexity));
            break;
        case fco_History_Field: {
            Add(Labels.HistoryHeading);
            for (const std::string& line : User.History)
                Add(line);
            const std::string checksum = HexChecksum(Routine.Checksum);
            if (checksum != User.LastChecksum)
                Add(HistoryLine(checksum, User.History.empty() ? kInitialVersion : kUpdate,
                                Labels));
            break;
        }
        case fco_NewLine:
            Out.NewLine();
            break;
        case fco_ComplexityPercentage: {
            std::string& text = NewLine();
            AppendComplexityWithClass(text, Routine, Labels);
            text += ", ";
            AppendCommentPercentage(text, Routine, Labels, true);
            break;
        }
        case fco_LOC:
            Add(Labels.LinesOfCode, std::to_string(Routine.Lines));
            break;
        case fco_ComplexityLOC: {
            std::string& text = NewLine();
            AppendComplexityWithClass(text, Routine, Labels);
            text += ", ";
            text += TrimmedView(Labels.LinesOfCode);
            text += ' ';
            text += std::to_string(Routine.Lines);
            break;
        }
        case fco_Nothing:
            break;
    }
}

}  // namespace

std::string Unindented(const std::string& line, std::size_t indent) {
    const std::size_t blanks = std::min(indent, line.find_first_not_of(' '));
    return line.substr(std::min(blanks, line.size()));
}

TUserBlockTexts ReadUserBlockTexts(const std::vector<std::string>& body,
                                   const TFunctionDefinitionBlock& routine) {
    TUserBlockTexts user;
    user.Parameters = routine.Parameters();
    const TCommentLabels& english = CommentLabels(0);
    const TCommentLabels& german = CommentLabels(1);
    std::size_t index = 0;
    while (index < body.size()) {
        const std::string& line = body[index++];
        std::vector<std::string> texts;
        if (StartsWithEither(line, english.HistoryHeading, german.HistoryHeading)) {
            index = UserLinesFrom(body, index, texts);
            KeepHistory(texts, user);
        } else if (StartsWithEither(line, english.Purpose, german.Purpose)) {
            index = UserLinesFrom(body, index, texts);
            KeepPurpose(texts, routine, user);
        } else {
            KeepParameterDescription(line, user, routine);
        }
    }
    return user;
}

void AddRoutineBlock(TJoinedLines& out, const TFunctionDefinitionBlock& routine,
                     const TUserBlockTexts& user,
                     const std::array<TFunctionCommentOptions, 31>& order, int language) {
    TBlockWriter writer(out, routine, user, CommentLabels(language));
    writer.NewLine() += CommentBlockStart;
    for (std::size_t position = 0; position < 30; ++position)
        writer.Item(order[position]);
    writer.NewLine() += CommentBlockEnd;
}
