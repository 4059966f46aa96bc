#include "engine/blocks/CommentHeaderPass.h"

#include <deque>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/blocks/CommentBlockAlign.h"
#include "engine/blocks/CommentBlockHeader.h"
#include "engine/blocks/CommentBlockRoutine.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/blocks/LineTable.h"

namespace {

// Per line of `text` (split into `lines`): whether aligning may change it.
// Only lines of declaration runs can change, and none that begins inside one
// of the stretches `kept`: text copied as it stood in the source, which no
// layout rule touches, and comments of several lines, whose lines are their
// text.
std::vector<bool> AlignableLines(const TPasPPrint& engine, const TLineTable& lines,
                                 const std::vector<TTextSpan>& kept) {
    if (!engine.Options.ArrangeDecls) return std::vector<bool>(lines.size(), false);
    std::vector<bool> alignable = LinesInRuns(engine.DefinitionBlocks, lines.size());
    std::size_t span = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (!alignable[line]) continue;
        const std::size_t from = lines.StartOf(line);
        while (span < kept.size() && kept[span].End <= from)
            ++span;
        if (span < kept.size() && kept[span].Begin < from) alignable[line] = false;
    }
    return alignable;
}

std::string_view WithoutTrailingBlanks(std::string_view line) {
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Where a generated block's start mark stands on `line`: first on it, or after
// a comment or directive that closes before it; npos when nowhere.
std::size_t BlockStartOn(std::string_view line) {
    const std::size_t at = line.find(CommentBlockStart);
    if (at == std::string_view::npos) return at;
    const std::string_view before = WithoutTrailingBlanks(line.substr(0, at));
    if (before.empty() || before.ends_with('}') || before.ends_with("*)")) return at;
    return std::string_view::npos;
}

// Where the pass writes a routine's block: `Line`, in place of the old block
// that starts there when `OldBlock`; `Before` is text of the old block's
// first line in front of its start mark, which keeps a line of its own.
struct TBlockPlace {
    std::size_t Line = 0;
    bool OldBlock = false;
    std::string_view Before;
};

// The final text goes on in pieces of about this size: small enough to stay in
// the processor's cache and to cost no memory worth naming, large enough that
// each piece is one write of many lines.
constexpr std::size_t kPieceSize = 256 * 1024;

// Works on views of the first-pass text and hands the final text on in
// pieces, so that the lines it leaves as they are are copied once and the
// whole final text is never held.
class TCommentHeaderPass {
  public:
    TCommentHeaderPass(TPasPPrint& engine, std::string_view text,
                       const std::vector<TTextSpan>& kept, const TFinalTextWriter& write)
        : Engine(engine), Lines(text), Alignable(AlignableLines(engine, Lines, kept)) {
        Out.HandOnInPieces(write, kPieceSize);
    }

    void Run(bool blocksApply);

  private:
    std::size_t SkipOldHeader();
    std::optional<std::size_t> OldBlockBefore(const TFunctionDefinitionBlock& routine,
                                              std::size_t from) const;
    void PlaceRoutineBlocks(std::size_t from);
    std::size_t WriteRoutineBlock(const TFunctionDefinitionBlock& routine,
                                  const TBlockPlace& place);
    std::size_t LineAfterBlock(std::size_t end, std::string_view indentText);
    void ShiftCharts(std::size_t fromLine, std::size_t written, std::size_t consumed);
    void ShowProgress(std::size_t line);

    TPasPPrint& Engine;
    TLineTable Lines;                 // the first-pass text, or a line of Edited
    std::vector<bool> Alignable;      // per line: aligning may change it (a bit each)
    std::deque<std::string> Edited;   // lines the pass changed (stay where they are)
    std::vector<TBlockPlace> Places;  // per routine of FunctionDefinitions
    TJoinedLines Out;                 // the final text not yet handed on
    int Percent = -1;
};

void TCommentHeaderPass::Run(bool blocksApply) {
    std::size_t line = blocksApply ? SkipOldHeader() : 0;
    if (blocksApply && Engine.Options.Header) {
        AddFileHeader(Out, Engine);
        // The header takes the place of the blank lines the file began with: the
        // next run reads none between the header and the text.
        while (line < Lines.size() && WithoutTrailingBlanks(Lines[line]).empty())
            ++line;
    }
    ShiftCharts(0, Out.Count, line);
    PlaceRoutineBlocks(line);
    auto& routines = Engine.FunctionDefinitions;
    std::size_t next = 0;
    while (line < Lines.size()) {
        ShowProgress(line);
        while (next < routines.size() && Places[next].Line <= line) {
            line = WriteRoutineBlock(routines[next], Places[next]);
            ++next;
        }
        if (line >= Lines.size()) break;
        if (Alignable[line]) {
            const std::string_view text = Lines[line];
            const TLineAlignment alignment =
                AlignDeclarationLine(text, static_cast<int>(line), Engine.DefinitionBlocks);
            Out.Add(text.substr(0, alignment.At), alignment.Blanks, text.substr(alignment.At));
            ++line;
            continue;
        }
        // The lines kept as they are, up to the next one that may change,
        // are copied together.
        const std::size_t stop =
            next < routines.size() ? std::min(Lines.size(), Places[next].Line) : Lines.size();
        std::size_t end = line + 1;
        for (; end < stop && !Alignable[end]; ++end)
            ShowProgress(end);
        Out.AddRange(Lines, line, end);
        line = end;
    }
    Out.Finish();
}

// The old header is taken away only when its first line is exactly the
// generated one and the comment ends at its end mark. In a file that begins
// with a routine, a lone block in front of it is that routine's block (the
// header, when there was one, came before it).
std::size_t TCommentHeaderPass::SkipOldHeader() {
    if (Lines.empty() || WithoutTrailingBlanks(Lines[0]) != CommentBlockStart) return 0;
    const std::optional<std::size_t> end = FindCommentBlockEnd(Lines, 0);
    if (!end) return 0;
    const auto& routines = Engine.FunctionDefinitions;
    if (!routines.empty() && routines.front().AfterCodeLine < 0 &&
        !OldBlockBefore(routines.front(), *end + 1))
        return 0;
    return LineAfterBlock(*end, "");
}

// The start line of the old block of `routine`: the last generated block
// that lies wholly between the code before the routine (or `from`) and its
// heading, with only comments and directives around it.
std::optional<std::size_t> TCommentHeaderPass::OldBlockBefore(
    const TFunctionDefinitionBlock& routine, std::size_t from) const {
    const std::size_t heading = std::min(Lines.size(), static_cast<std::size_t>(routine.StartLine));
    std::size_t line = std::max(from, static_cast<std::size_t>(routine.AfterCodeLine + 1));
    std::optional<std::size_t> found;
    std::vector<std::string_view> marked(1);
    while (line < heading) {
        const std::size_t at = BlockStartOn(Lines[line]);
        if (at == std::string_view::npos) {
            ++line;
            continue;
        }
        // FindCommentBlockEnd wants the start mark first on its line.
        marked.clear();
        for (std::size_t i = line; i < heading; ++i)
            marked.push_back(Lines[i]);
        marked.front() = marked.front().substr(at);
        const std::optional<std::size_t> end = FindCommentBlockEnd(marked, 0);
        if (!end) {
            ++line;
            continue;
        }
        found = line;
        line += *end + 1;
    }
    return found;
}

// Each routine's block goes in place of its old block, else right in front
// of its heading.
void TCommentHeaderPass::PlaceRoutineBlocks(std::size_t from) {
    for (const auto& routine : Engine.FunctionDefinitions) {
        TBlockPlace& place = Places.emplace_back();
        place.Line = static_cast<std::size_t>(std::max(routine.StartLine, 0));
        if (const std::optional<std::size_t> old = OldBlockBefore(routine, from)) {
            const std::string_view first = Lines[*old];
            const std::size_t at = BlockStartOn(first);
            place = {*old, true, WithoutTrailingBlanks(first.substr(0, at))};
            Lines.Set(*old, first.substr(at));
            from = *old + 1;
        }
    }
}

// The first line after a generated block that ends on `end`. Text after the
// end mark stays, on a line of its own with `indentText` in front.
std::size_t TCommentHeaderPass::LineAfterBlock(std::size_t end, std::string_view indentText) {
    const std::string_view last = Lines[end];
    const std::size_t after = last.find(CommentBlockEndMark) + CommentBlockEndMark.size();
    const std::size_t rest = last.find_first_not_of(' ', after);
    if (rest == std::string_view::npos) return end + 1;
    Lines.Set(end, Edited.emplace_back(std::string(indentText).append(last.substr(rest))));
    return end;
}

// Writes the block of `routine` at its place, in place of the old block that
// starts there; returns the first line after the old block.
std::size_t TCommentHeaderPass::WriteRoutineBlock(const TFunctionDefinitionBlock& routine,
                                                  const TBlockPlace& place) {
    const std::size_t line = place.Line;
    const std::size_t linesBefore = Out.Count;
    if (!place.Before.empty()) Out.Add(place.Before);
    std::vector<std::string> body;
    std::size_t after = line;
    if (const std::optional<std::size_t> end =
            place.OldBlock ? FindCommentBlockEnd(Lines, line) : std::nullopt) {
        // The old block's lines keep the indentation of its end line.
        const std::size_t indent = std::min(Lines[*end].find_first_not_of(' '), Lines[*end].size());
        for (std::size_t i = line + 1; i < *end; ++i)
            body.emplace_back(WithoutTrailingBlanks(Unindented(std::string(Lines[i]), indent)));
        after = LineAfterBlock(*end, routine.IndentText());
    }
    const TUserBlockTexts user = ReadUserBlockTexts(body, routine);
    if (Engine.InstrumentAction == tia_structo && Engine.Charts) {
        std::string description;
        for (const std::string& text : user.Purpose)
            description += Trim(text) + "\r\n";
        Engine.Charts->DescribeNextChart(description);
    }
    AddRoutineBlock(Out, routine, user, Engine.Options.FunctionCommentOrder, Engine.LabelLanguage);
    ShiftCharts(line, Out.Count - linesBefore, after - line);
    return after;
}

void TCommentHeaderPass::ShiftCharts(std::size_t fromLine, std::size_t written,
                                     std::size_t consumed) {
    const int delta = static_cast<int>(written) - static_cast<int>(consumed);
    if (delta != 0 && Engine.Charts) Engine.Charts->ShiftLines(static_cast<int>(fromLine), delta);
}

void TCommentHeaderPass::ShowProgress(std::size_t line) {
    if (!Engine.Progress) return;
    const int percent = static_cast<int>(line * 100 / Lines.size());
    if (percent == Percent) return;
    Percent = percent;
    Engine.Progress->setPosition(percent);
}

}  // namespace

void CommentHeaderPass(TPasPPrint& engine, std::string firstPassText,
                       const std::vector<TTextSpan>& kept, const TFinalTextWriter& write) {
    const bool blocksApply = engine.LaysOutCommentBlocks();
    if (!blocksApply || !engine.Options.FHeader) engine.FunctionDefinitions.clear();
    const bool aligns = engine.Options.ArrangeDecls && engine.DefinitionBlocks.Count() > 0;
    const bool headerWork =
        blocksApply && (engine.Options.Header || firstPassText.starts_with(CommentBlockStart));
    if (engine.InstrumentAction != tia_scramble &&
        (headerWork || aligns || !engine.FunctionDefinitions.empty()))
        TCommentHeaderPass(engine, firstPassText, kept, write).Run(blocksApply);
    else
        write(firstPassText);
    engine.FunctionDefinitions.clear();
    engine.DefinitionBlocks.Clear();
}
