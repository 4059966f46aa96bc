#include "runs/ModuleInfo.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/Utilities.h"

TModuleInfo::TModuleInfo(const std::string& moduleFile)
    : ModuleFile(std::filesystem::absolute(moduleFile).lexically_normal().string()) {}

namespace {

constexpr std::string_view kProbe = "__i_ (";

// The number of a probe line ("__i_ (12);"), or nothing.
std::optional<std::int32_t> ProbeNumber(const std::string& trimmed) {
    if (!trimmed.starts_with(kProbe)) return std::nullopt;
    const std::size_t close = trimmed.find(')', kProbe.size());
    if (close == std::string::npos) return std::nullopt;
    std::int32_t number = 0;
    const char* first = trimmed.data() + kProbe.size();
    const char* last = trimmed.data() + close;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last) return std::nullopt;
    return number;
}

}  // namespace

TDetectedRange DetectBranchRange(const std::string& text) {
    TDetectedRange range;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!range.Instrumented) {
            range.Instrumented = LowerCase(line).find("_instr_") != std::string::npos;
            continue;
        }
        const std::optional<std::int32_t> number = ProbeNumber(Trim(line));
        if (!number) continue;
        if (range.FirstBranch < 0) range.FirstBranch = *number;
        range.LastBranch = *number;
    }
    return range;
}
