/*
 * Builds the runtime unit's source from a template resource, line by line. It fills in the highest
 * branch number and the timer resolution, optionally drops the thread manager from the uses
 * clause, and writes the result with SafeWriteFile.
 */
#include "runs/RuntimeUnit.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <QFile>

#include "engine/SafeFile.h"

namespace {

constexpr std::array<int, 5> kResolutionTable{1, 10, 50, 100, 250};
// The thread manager's entry, at the head of the uses clause's line.
constexpr std::string_view kThreadManager = "  cthreads, ";

std::string Template() {
    QFile file(QStringLiteral(":/runs/InstrUnitTemplate.pas"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the runtime unit's template is missing");
    return file.readAll().toStdString();
}

}  // namespace

int TimerResolution(int profilerRes) {
    const bool inRange =
        profilerRes >= 0 && profilerRes < static_cast<int>(kResolutionTable.size());
    // For example, 3 gives 100, while -1 or 5 fall back to index 0 and give 1.
    return kResolutionTable[inRange ? profilerRes : 0];
}

std::string RuntimeUnitText(std::int32_t maxHit, int profilerRes, bool first) {
    const std::string source = Template();
    std::string text;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(start, end - start);
        // start moves past the newline, so a last line with no newline leaves start beyond the
        // size and ends the loop.
        start = end + 1;
        // Only the first "%d" of a line is replaced, and only on a line that also holds one of the
        // two markers.
        const std::size_t mark = line.find("%d");
        if (mark != std::string::npos && line.find("max_hit =") != std::string::npos)
            line.replace(mark, 2, std::to_string(maxHit));
        else if (mark != std::string::npos && line.find("timeSetEvent") != std::string::npos)
            line.replace(mark, 2, std::to_string(TimerResolution(profilerRes)));
        else if (!first && line.starts_with(kThreadManager))
            line.erase(2, kThreadManager.size() - 2);
        // Lines are split at LF, and every output line ends with CR LF.
        text += line + "\r\n";
        // Anything after the line "end." is dropped.
        if (line == "end.") break;
    }
    return text;
}

void WriteRuntimeUnit(const std::string& folder, std::int32_t maxHit, int profilerRes, bool first) {
    SafeWriteFile((std::filesystem::path(folder) / kRuntimeUnitFile).string(),
                  RuntimeUnitText(maxHit, profilerRes, first));
}
