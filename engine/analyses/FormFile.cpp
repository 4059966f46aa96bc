/*
 * Holds the shared helpers of form files and converts a form between its resource (binary) form
 * and its text form. ReadForm picks the binary or the text reader by looking at the bytes.
 * ConvertFormFile reads a whole source file and writes the other form to the target, and
 * ConvertDfmText derives both file names from one name. TFormPlace collects the object path and
 * the property names entered so far, so Refuse can throw a TFormFileError that says where writing
 * failed. The UTF-8 helpers, SmallestIntegerType and IsFormWord work on their own.
 */
#include "engine/analyses/FormFile.h"

#include <cstdint>
#include <filesystem>

#include "engine/SafeFile.h"
#include "engine/analyses/FormFileBinary.h"
#include "engine/analyses/FormFileText.h"
#include "engine/scanner/PascalScanner.h"

namespace fs = std::filesystem;

// Encodes `code` as one to four bytes, chosen by its range. For example, U+00E9 gives 0xC0|3 =
// 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    // Lead bytes 0x80 to 0xC1 get length 0, covering continuation bytes and overlong two-byte
    // leads, and drop to the one-byte fallback below. Leads of 0xF5 and above are refused by the
    // next test.
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length > 1 && pos + length <= text.size() && lead < 0xF5) {
        // Keeps only the lead's payload bits: for length 3 the mask is 0xFF >> 4 = 0x0F.
        char32_t code = lead & (0xFF >> (length + 1));
        bool valid = true;
        for (int i = 1; i < length && valid; ++i) {
            const auto next = static_cast<unsigned char>(text[pos + i]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms (0xE0 0x80 0x80 decodes to 0, which is below 0x800), surrogates,
        // and values past U+10FFFF.
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (valid && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            pos += static_cast<std::size_t>(length);
            return code;
        }
    }
    // An invalid or truncated sequence returns its lead byte as the code and advances by one byte,
    // so decoding always moves on.
    ++pos;
    return lead;
}

TFormValueType SmallestIntegerType(std::int64_t value) {
    // Picks the narrowest signed width that holds the value: 200 gives Int16, and -128 gives Int8.
    if (value >= INT8_MIN && value <= INT8_MAX) return TFormValueType::Int8;
    if (value >= INT16_MIN && value <= INT16_MAX) return TFormValueType::Int16;
    if (value >= INT32_MIN && value <= INT32_MAX) return TFormValueType::Int32;
    return TFormValueType::Int64;
}

bool IsFormWord(std::string_view text) {
    // Letters, '_', '.' and any byte from 0x80 up are allowed anywhere, while digits are allowed
    // only after the first byte. An empty text is never a word.
    const auto wordByte = [](unsigned char c, bool first) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' ||
               c >= 0x80 || (!first && c >= '0' && c <= '9');
    };
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!wordByte(static_cast<unsigned char>(text[i]), i == 0)) return false;
    return !text.empty();
}

namespace {

// A name as a message shows it: control bytes as #n, so the message itself
// stays on one line.
std::string Shown(std::string_view name) {
    std::string shown;
    for (const char c : name) {
        // A control byte becomes '#' followed by its decimal value; a line feed, for example,
        // shows as #10.
        if (static_cast<unsigned char>(c) < 32)
            shown += '#' + std::to_string(static_cast<int>(c));
        else
            shown += c;
    }
    return shown;
}

}  // namespace

void TFormPlace::EnterObject(const TFormObject& object) {
    // An unnamed object is shown by its class name instead.
    Objects.push_back(Shown(object.Name.empty() ? object.ClassName : object.Name));
}

void TFormPlace::EnterProperty(std::string_view name) {
    Properties.push_back("property \"" + Shown(name) + '"');
}

// Joins the entered objects with dots and then lists each entered property; it always throws.
void TFormPlace::Refuse(std::string_view form, const std::string& what) const {
    std::string message = std::string(form) + " cannot be written: object \"";
    for (std::size_t i = 0; i < Objects.size(); ++i)
        message += (i ? "." : "") + Objects[i];
    message += '"';
    for (const std::string& property : Properties)
        message += ", " + property;
    throw TFormFileError(message + ": " + what);
}

TFormObject ReadForm(std::string_view bytes) {
    return IsResourceForm(bytes) ? ReadFormBinary(bytes) : ReadFormText(bytes);
}

void ConvertFormFile(const std::string& source, const std::string& target,
                     TDfmConversion direction) {
    // Both the reading and the conversion finish before SafeWriteFile is called, so a form that
    // fails on either side writes nothing.
    const TFormObject form = ReadForm(ReadWholeFile(source));
    SafeWriteFile(target, direction == dc_ToText ? WriteFormText(form) : WriteFormBinary(form));
}

bool ConvertDfmText(const std::string& fileName, TDfmConversion direction) {
    const auto named = [&fileName](const char* extension) {
        return fs::path(fileName).replace_extension(extension).string();
    };
    const bool toText = direction == dc_ToText;
    // Converting to text reads the .dfm beside fileName and writes the .txt; the other direction
    // reads the .txt and writes the .dfm. An empty search result means there is no source, and the
    // call reports false.
    const std::string source = FindSourceFile(named(toText ? ".dfm" : ".txt"), "", "");
    if (source.empty()) return false;
    try {
        ConvertFormFile(source, named(toText ? ".txt" : ".dfm"), direction);
    } catch (const TFormFileError&) {
        throw;
    } catch (const std::runtime_error&) {
        return false;
    }
    return true;
}
