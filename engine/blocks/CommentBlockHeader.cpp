#include "engine/blocks/CommentBlockHeader.h"

#include <cstdio>
#include <filesystem>

#include "engine/PasPPrint.h"
#include "engine/Utilities.h"
#include "engine/blocks/CommentBlockText.h"
#include "engine/blocks/UserNames.h"

namespace {

std::string RightAligned(const std::string& line) {
    char text[512];
    std::snprintf(text, sizeof text, "  %70s", line.c_str());
    return text;
}

void AddList(std::vector<std::string>& lines, const char* heading, int underline,
             const auto& entries) {
    lines.emplace_back(heading);
    lines.push_back("  " + std::string(static_cast<std::size_t>(underline), '-'));
    for (const auto& entry : entries)
        lines.push_back(CommentSafe(std::string(entry)));
}

}  // namespace

std::string ExpandCopyrightText(std::string text, const std::string& projectFile) {
    std::string build;
    std::string version;
    if (!projectFile.empty())
        ReadDofVersion(std::filesystem::path(projectFile).replace_extension(".dof").string(), build,
                       version);
    ReplaceAll(text, "$USER", UserNameLong);
    ReplaceAll(text, "$TODAY", FormatCommentTime("%Y-%m-%d"));
    ReplaceAll(text, "$NOW", FormatCommentTime("%Y-%m-%d %H:%M"));
    ReplaceAll(text, "$TIME", FormatCommentTime("%H:%M"));
    ReplaceAll(text, "$BUILD", build);
    ReplaceAll(text, "$VERSION", version);
    return text;
}

std::vector<std::string> FileHeaderLines(const TPasPPrint& engine) {
    const TEngineOptions& options = engine.Options;
    const TCommentLabels& labels = CommentLabels(engine.LabelLanguage);
    std::vector<std::string> lines{CommentBlockStart, ""};
    if (options.Copyright) {
        const std::string project =
            engine.ProjectHost ? engine.ProjectHost->CurrentProjectFile() : std::string();
        for (const std::string& line :
             SplitLines(CommentSafe(ExpandCopyrightText(options.CopyrightText, project))))
            lines.push_back(options.CommentLeft ? "  " + line : RightAligned(line));
        lines.emplace_back();
    }
    if (options.FuncInfo) {
        if (!engine.ComplexityWarnings.empty()) {
            AddList(lines, labels.WarningList, WarningUnderlineLength, engine.ComplexityWarnings);
            lines.emplace_back();
        }
        if (!engine.SummaryLines.empty())
            AddList(lines, labels.SummaryList, SummaryUnderlineLength, engine.SummaryLines);
    }
    lines.push_back(CommentBlockEnd);
    return lines;
}
