#pragma once
// The integers and strings of the chart files (".clg", ".cg"): a 32-bit
// little-endian signed integer, and a string as such an integer byte count
// followed by its bytes.

#include <cstdint>
#include <string>

inline void PutInt(std::string& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(bits >> shift));
}

inline void PutString(std::string& out, const std::string& text) {
    PutInt(out, static_cast<std::int32_t>(text.size()));
    out += text;
}
