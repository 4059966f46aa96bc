#include "CommentHeaderPass.h"

#include "CommentBlockAlign.h"
#include "CommentBlockHeader.h"
#include "CommentBlockRoutine.h"
#include "CommentBlockText.h"
#include "PasPPrint.h"
#include "Utilities.h"

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

// Per line of `text`: whether it begins inside one of the raw stretches
// `raw` (text copied as it stood in the source, which no layout rule touches).
// Lines break as SplitLines breaks them.
std::vector<bool> RawLines(const std::string& text, const std::vector<TTextSpan>& raw) {
    std::vector<bool> lines;
    std::size_t span = 0;
    std::size_t from = 0;
    for (;;) {
        while (span < raw.size() && raw[span].End <= from)
            ++span;
        lines.push_back(span < raw.size() && raw[span].Begin < from);
        const std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string::npos) return lines;
        from = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::string WithoutTrailingBlanks(const std::string& line) {
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

class TCommentHeaderPass {
  public:
    TCommentHeaderPass(TPasPPrint& engine, const std::string& text,
                       const std::vector<TTextSpan>& raw)
        : Engine(engine), Lines(SplitLines(text)), Raw(RawLines(text, raw)) {}

    std::string Run(bool blocksApply);

  private:
    std::size_t SkipOldHeader();
    std::size_t WriteRoutineBlock(const TFunctionDefinitionBlock& routine, std::size_t line);
    std::size_t LineAfterBlock(std::size_t end, const std::string& indentText);
    void ShiftCharts(std::size_t fromLine, std::size_t written, std::size_t consumed);
    void ShowProgress(std::size_t line);

    TPasPPrint& Engine;
    std::vector<std::string> Lines;  // the first-pass text
    std::vector<bool> Raw;           // per line: it begins in text copied as it stood
    std::vector<std::string> Out;
    int Percent = -1;
};

std::string TCommentHeaderPass::Run(bool blocksApply) {
    std::size_t line = blocksApply ? SkipOldHeader() : 0;
    if (blocksApply && Engine.Options.Header) {
        Out = FileHeaderLines(Engine);
    }
    ShiftCharts(0, Out.size(), line);
    auto& routines = Engine.FunctionDefinitions;
    std::size_t next = 0;
    while (line < Lines.size()) {
        ShowProgress(line);
        while (next < routines.size() && routines[next]->StartLine <= static_cast<int>(line))
            line = WriteRoutineBlock(*routines[next++], line);
        if (line >= Lines.size()) break;
        if (Engine.Options.ArrangeDecls && !Raw[line])
            AlignDeclarationLine(Lines[line], static_cast<int>(line), Engine.DefinitionBlocks);
        Out.push_back(std::move(Lines[line++]));
    }
    return JoinLines(Out);
}

// The old header is taken away only when its first line is exactly the
// generated one and the comment ends at its end mark.
std::size_t TCommentHeaderPass::SkipOldHeader() {
    if (Lines.empty() || WithoutTrailingBlanks(Lines[0]) != CommentBlockStart) return 0;
    const std::optional<std::size_t> end = FindCommentBlockEnd(Lines, 0);
    return end ? LineAfterBlock(*end, "") : 0;
}

// The first line after a generated block that ends on `end`. Text after the
// end mark stays, on a line of its own with `indentText` in front.
std::size_t TCommentHeaderPass::LineAfterBlock(std::size_t end, const std::string& indentText) {
    std::string& last = Lines[end];
    const std::size_t after = last.find(CommentBlockEndMark) + CommentBlockEndMark.size();
    const std::size_t rest = last.find_first_not_of(' ', after);
    if (rest == std::string::npos) return end + 1;
    last = indentText + last.substr(rest);
    return end;
}

// Writes the block of `routine` in front of `line`, in place of the old block
// that starts there; returns the first line after the old block.
std::size_t TCommentHeaderPass::WriteRoutineBlock(const TFunctionDefinitionBlock& routine,
                                                  std::size_t line) {
    std::vector<std::string> body;
    std::size_t after = line;
    if (const std::optional<std::size_t> end = FindCommentBlockEnd(Lines, line)) {
        // The old block's lines keep the indentation of its end line.
        const std::size_t indent = std::min(Lines[*end].find_first_not_of(' '), Lines[*end].size());
        for (std::size_t i = line + 1; i < *end; ++i)
            body.push_back(WithoutTrailingBlanks(Unindented(Lines[i], indent)));
        after = LineAfterBlock(*end, routine.IndentText);
    }
    const TUserBlockTexts user = ReadUserBlockTexts(body, routine);
    if (Engine.InstrumentAction == tia_structo && Engine.Charts) {
        std::string description;
        for (const std::string& text : user.Purpose)
            description += Trim(text) + "\r\n";
        Engine.Charts->DescribeNextChart(description);
    }
    const std::vector<std::string> block =
        RoutineBlockLines(routine, user, Engine.Options.FunctionCommentOrder, Engine.LabelLanguage);
    Out.insert(Out.end(), block.begin(), block.end());
    ShiftCharts(line, block.size(), after - line);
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

std::string CommentHeaderPass(TPasPPrint& engine, std::string firstPassText,
                              const std::vector<TTextSpan>& raw) {
    const bool blocksApply =
        engine.InstrumentAction == tia_nothing || engine.InstrumentAction == tia_structo;
    if (!blocksApply || !engine.Options.FHeader) engine.FunctionDefinitions.clear();
    const bool aligns = engine.Options.ArrangeDecls && engine.DefinitionBlocks.Count() > 0;
    const bool headerWork =
        blocksApply && (engine.Options.Header || firstPassText.starts_with(CommentBlockStart));
    std::string text = std::move(firstPassText);
    if (engine.InstrumentAction != tia_scramble &&
        (headerWork || aligns || !engine.FunctionDefinitions.empty()))
        text = TCommentHeaderPass(engine, text, raw).Run(blocksApply);
    engine.FunctionDefinitions.clear();
    engine.DefinitionBlocks.Clear();
    return text;
}
