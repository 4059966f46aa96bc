/*
 * Splits ';'-separated lists into trimmed entries, and removes repeated entries while keeping the
 * first spelling of each.
 */
#include "shell/core/SearchPath.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "engine/Utilities.h"

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test start <= size also visits the part after a final ';', so "a; ;b;" gives "a" and
    // "b".
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        const std::string part = Trim(std::string_view(list).substr(start, end - start));
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

std::string UniqueEntries(const std::string& list) {
    std::set<std::string> seen;
    std::string unique;
    for (const std::string& entry : SplitList(list)) {
        std::string key = entry;
        // The key keeps at least one character, so the root "/" stays "/"; in "lib/;lib" only
        // "lib/" is kept. Keys compare with case.
        while (key.size() > 1 && key.back() == '/')
            key.pop_back();
        if (!seen.insert(key).second) continue;
        if (!unique.empty()) unique += ';';
        unique += entry;
    }
    return unique;
}
