#include "engine/blocks/CommentBlockText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/LargePages.h"
#include "engine/Utilities.h"

const char* const CommentNameLabel = "  Name:       ";

namespace {

const TCommentLabels kEnglish{
    "  Percentage of Comments/ Cyclometric Complexity Numbers by function:",
    "  Errors/ Warnings/ Hints:",
    "  Parameters:",
    "  Returns:",
    "  Date     Coder    CRC Comment",
    "  %m/%d/%y ",
    "  Purpose:",
    "   (please describe the routine's purpose here, then add an empty line)",
    "  %d comments in %d lines = %d",
    "  Cyclometric Complexity: ",
    "  Lines Of Code: ",
};

const TCommentLabels kGerman{
    "  Prozent der Kommentare/ Zyklometrische Komplexität per Funktion:",
    "  Fehler/ Warnungen/ Hinweise:",
    "  Parameter:",
    "  Rückgabewert:",
    "  Datum    Progr.   CRC Kommentar",
    "  %d.%m.%y ",
    "  Zweck:",
    "   (bitte beschreiben Sie hier den Zweck der Routine, Abschluß mit Leerzeile)",
    "  %d Kommentare in %d Zeilen = %d",
    "  Zyklometrische Komplexität: ",
    "  Kodezeilen:    ",
};

bool Contains(std::string_view line, std::string_view text) {
    return line.find(text) != std::string_view::npos;
}

// A label as a line holds it: without the blanks it ends with.
std::string_view Label(const char* label) {
    std::string_view text(label);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool HoldsLabelOf(std::string_view line, const TCommentLabels& labels) {
    for (const char* label : {labels.HistoryHeading, labels.Purpose, labels.Complexity,
                              labels.LinesOfCode, labels.Parameters, labels.Result})
        if (Contains(line, Label(label))) return true;
    return false;
}

char CommentSafeChar(char c) {
    return c == '{' ? '(' : c == '}' ? ')' : c;
}

std::time_t SystemTime() {
    return std::time(nullptr);
}

}  // namespace

TCommentClock CommentBlockClock = SystemTime;

std::vector<std::string_view> SplitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    // Room for every line of a text of one style of line breaks (a text of
    // mixed styles may grow beyond it): a guess from the text's size grew the
    // vector of a large text of short lines, which cost the copy and the
    // memory of the smaller vector.
    const auto breaks = [text](char c) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
    };
    lines.reserve(std::max(breaks('\n'), breaks('\r')) + 1);
    PreferLargePages(lines.data(), lines.capacity() * sizeof(std::string_view));
    // Over pointers, with the C library's searches, fast over long stretches:
    // the next LF (searched again only once passed, so that a text of CR line
    // ends is not searched to its end for every line), and a CR before it,
    // which ends the line there. `end` stands for "no line break".
    const char* const end = text.data() + text.size();
    const auto find = [](const char* from, const char* to, char c) {
        if (from == to) return to;
        const void* found = std::memchr(from, c, static_cast<std::size_t>(to - from));
        return found ? static_cast<const char*>(found) : to;
    };
    const char* from = text.data();
    const char* lf = find(from, end, '\n');
    for (;;) {
        if (lf < from) lf = find(from, end, '\n');
        const char* const lineEnd = find(from, lf, '\r');
        lines.emplace_back(from, static_cast<std::size_t>(lineEnd - from));
        if (lineEnd == end) return lines;
        from = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
    }
}

void TJoinedLines::HandOnInPieces(TPieceWriter write, std::size_t pieceSize) {
    Write = std::move(write);
    PieceSize = pieceSize;
    Text.reserve(pieceSize + pieceSize / 4);
}

void TJoinedLines::HandOn() {
    Write(Text);
    Text.clear();
}

void TJoinedLines::Add(std::string_view head, std::size_t blanks, std::string_view tail) {
    NewLine();
    const auto append = [this](std::string_view part) {
        if (Write && part.size() >= PieceSize) {
            HandOn();
            Write(part);
        } else {
            Text += part;
        }
    };
    append(head);
    Text.append(blanks, ' ');
    append(tail);
}

void TJoinedLines::Finish() {
    if (Write && !Text.empty()) HandOn();
}

std::vector<std::string> SplitLines(const std::string& text) {
    const std::vector<std::string_view> views = SplitLineViews(text);
    return {views.begin(), views.end()};
}

const TCommentLabels& CommentLabels(int language) {
    return language == 0 ? kEnglish : kGerman;
}

bool IsUserCommentLine(std::string_view line) {
    if (line.substr(0, 2) != "  ") return false;
    if (Contains(line, CommentBlockEndMark) || Contains(line, Label(CommentNameLabel)))
        return false;
    if (HoldsLabelOf(line, kEnglish) || HoldsLabelOf(line, kGerman)) return false;
    if (Contains(line, " comments in ") && Contains(line, " lines = ")) return false;
    return !(Contains(line, " Kommentare in ") && Contains(line, " Zeilen = "));
}

bool IsPurposePlaceholder(std::string_view line) {
    const std::string text = Trim(line);
    return text == Trim(kEnglish.PurposePlaceholder) || text == Trim(kGerman.PurposePlaceholder);
}

const char* ComplexityClass(int complexity) {
    if (complexity >= 20) return "too complex";
    if (complexity >= 11) return "very complex";
    if (complexity >= 8) return "quite complex";
    return "";
}

std::string_view StripDelimitersAndTrim(std::string_view comment) {
    std::string_view text = comment;
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, text.size() - 2);
    } else if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
    } else if (text.size() >= 4 && text.substr(0, 2) == "(*" &&
               text.substr(text.size() - 2) == "*)") {
        text = text.substr(2, text.size() - 4);
    }
    return TrimmedView(text);
}

std::string CommentSafe(std::string text) {
    for (char& c : text)
        c = CommentSafeChar(c);
    return text;
}

void AppendCommentSafe(std::string& text, std::string_view part) {
    const std::size_t start = text.size();
    text += part;
    for (std::size_t at = start; at < text.size(); ++at)
        text[at] = CommentSafeChar(text[at]);
}

std::string FormatCommentTime(const char* format) {
    // A parse writes the history date of every routine within the same second
    // or so: the last answer is kept, as the conversion to local time and
    // strftime cost more than the rest of a routine's block.
    struct TLastAnswer {
        std::time_t Time = 0;
        std::string Format;
        std::string Text;
        bool Valid = false;
    };
    thread_local TLastAnswer last;
    const std::time_t now = CommentBlockClock();
    if (last.Valid && last.Time == now && last.Format == format) return last.Text;
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 128> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), format, &local);
    last.Time = now;
    last.Format = format;
    last.Text.assign(text.data(), length);
    last.Valid = true;
    return last.Text;
}
