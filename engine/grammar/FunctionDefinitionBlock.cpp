#include "engine/grammar/FunctionDefinitionBlock.h"

namespace {

// A text's length comes first: in one byte below 255, else as 255 and four
// bytes, lowest first, so that the short texts of a heading share the string's
// own room and need no allocation.
constexpr unsigned char kLongText = 255;

void AppendText(std::string& heading, std::string_view text) {
    if (text.size() < kLongText) {
        heading += static_cast<char>(text.size());
    } else {
        heading += static_cast<char>(kLongText);
        for (int shift = 0; shift < 32; shift += 8)
            heading += static_cast<char>((text.size() >> shift) & 0xFF);
    }
    heading += text;
}

// The text that starts at `at` in `heading`; `at` moves past it.
std::string_view NextText(std::string_view heading, std::size_t& at) {
    std::size_t length = static_cast<unsigned char>(heading[at++]);
    if (length == kLongText) {
        length = 0;
        for (int shift = 0; shift < 32; shift += 8)
            length |= std::size_t{static_cast<unsigned char>(heading[at++])} << shift;
    }
    const std::string_view text = heading.substr(at, length);
    at += length;
    return text;
}

}  // namespace

void TFunctionDefinitionBlock::SetHeading(std::string_view name,
                                          const std::vector<std::string>& parameters,
                                          std::string_view resultType) {
    Heading.clear();
    AppendText(Heading, name);
    AppendText(Heading, resultType);
    for (const std::string& parameter : parameters)
        AppendText(Heading, parameter);
    Heading.shrink_to_fit();
}

std::string_view TFunctionDefinitionBlock::Text(std::size_t index) const {
    std::size_t at = 0;
    std::string_view text;
    for (std::size_t each = 0; each <= index; ++each)
        text = NextText(Heading, at);
    return text;
}

std::vector<std::string> TFunctionDefinitionBlock::Parameters() const {
    std::vector<std::string> parameters;
    std::size_t at = 0;
    NextText(Heading, at);
    NextText(Heading, at);
    while (at < Heading.size())
        parameters.emplace_back(NextText(Heading, at));
    return parameters;
}
