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
    // Pads to 70 columns after two blanks; a line longer than 70 gets no padding, and the buffer
    // cuts output at 511 characters.
    std::snprintf(text, sizeof text, "  %70s", line.c_str());
    return text;
}

void AddList(TJoinedLines& out, const char* heading, int underline, const auto& entries) {
    out.Add(heading);
    // The underline is two blanks and then `underline` dashes.
    out.NewLine().append("  ").append(static_cast<std::size_t>(underline), '-');
    for (const auto& entry : entries)
        out.Add(CommentSafe(std::string(entry)));
}

}  // namespace

std::string ExpandCopyrightText(std::string text, const std::string& projectFile) {
    std::string build;
    std::string version;
    // The version file shares the project file's name and folder, so "Proj.dpr" is read as
    // "Proj.dof"; without a project, $BUILD and $VERSION become empty.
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

void AddFileHeader(TJoinedLines& out, const TPasPPrint& engine) {
    const TEngineOptions& options = engine.Options;
    const TCommentLabels& labels = CommentLabels(engine.LabelLanguage);
    out.Add(CommentBlockStart);
    out.NewLine();
    if (options.Copyright) {
        const std::string project =
            engine.ProjectHost ? engine.ProjectHost->CurrentProjectFile() : std::string();
        for (const std::string& line :
             SplitLines(CommentSafe(ExpandCopyrightText(options.CopyrightText, project))))
            out.Add(options.CommentLeft ? "  " + line : RightAligned(line));
        out.NewLine();
    }
    if (options.FuncInfo) {
        if (!engine.ComplexityWarnings.empty()) {
            AddList(out, labels.WarningList, WarningUnderlineLength, engine.ComplexityWarnings);
            out.NewLine();
        }
        if (!engine.SummaryLines.empty())
            AddList(out, labels.SummaryList, SummaryUnderlineLength, engine.SummaryLines);
    }
    out.Add(CommentBlockEnd);
}
