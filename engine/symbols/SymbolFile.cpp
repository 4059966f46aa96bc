/*
 * Turns a symbol block tree into the .wks byte layout and back. TSymbolWriter appends each block
 * depth-first into a string and gives up on any count or length above the 16-bit limit.
 * TSymbolReader walks the same layout over the whole file held in memory, and throws
 * TDamagedSymbolFile on short or impossible data, which ReadSymbolFile catches and reports.
 * Writing encodes everything first and touches the file only when its bytes differ; SymbolFileOf
 * prefers the file beside the source over the one in the results folder.
 */
#include "engine/symbols/SymbolFile.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "engine/EngineHost.h"
#include "engine/ResultsPlace.h"
#include "engine/SafeFile.h"
#include "engine/scanner/PascalScanner.h"

namespace {

// Appends little-endian integers and strings; false once anything does not fit.
class TSymbolWriter {
  public:
    explicit TSymbolWriter(std::string& bytes) : Bytes(bytes) {}

    bool Block(const TSymbolBlock& block) {
        Byte(static_cast<std::uint8_t>(block.Kind));
        if (!String(block.Name) || !String(block.Ancestors)) return false;
        if (!Count(block.Identifiers.Count())) return false;
        for (std::size_t index = 0; index < block.Identifiers.Count(); ++index) {
            const TIdentifier& identifier = block.Identifiers[index];
            if (!String(identifier.Name) || !String(identifier.TypeName)) return false;
            // A negative line keeps its bits through the unsigned cast, and the reader casts it
            // back to a signed value.
            Integer(static_cast<std::uint32_t>(identifier.Line), 4);
        }
        if (!Count(block.Children.size())) return false;
        for (const auto& child : block.Children)
            if (!Block(*child)) return false;
        return true;
    }

  private:
    void Byte(std::uint8_t value) { Bytes.push_back(static_cast<char>(value)); }
    void Integer(std::uint32_t value, int size) {
        // Lowest byte first: 0x1234 with size 2 is written as 0x34, then 0x12.
        for (int index = 0; index < size; ++index)
            Byte(static_cast<std::uint8_t>(value >> (8 * index)));
    }
    bool Count(std::size_t count) {
        // A count of 65536 fails here and the encoding stops at once, leaving `bytes` partly
        // filled; WriteSymbolFile then writes nothing.
        if (count > kSymbolFileLimit) return false;
        Integer(static_cast<std::uint32_t>(count), 2);
        return true;
    }
    bool String(std::string_view text) {
        // The length is checked before any byte of the text is appended.
        if (!Count(text.size())) return false;
        Bytes += text;
        return true;
    }

    std::string& Bytes;
};

// Raised where the data ends before what it announces, or makes no sense.
struct TDamagedSymbolFile : std::runtime_error {
    TDamagedSymbolFile() : std::runtime_error("damaged symbol file") {}
};

// Reads blocks into an existing tree; everything read before a damage stays.
class TSymbolReader {
  public:
    explicit TSymbolReader(const std::string& bytes) : Bytes(bytes) {}

    void Block(TSymbolBlock& block, int depth) {
        // The root is depth 0, so a chain of nested blocks deeper than the limit is rejected
        // before it can recurse further.
        if (depth > kMaxSymbolFileDepth) throw TDamagedSymbolFile();
        const std::uint8_t kind = Byte();
        // The kind byte is range-checked before the cast, so an unknown value is reported as
        // damage.
        if (kind > kLastSymbolBlockKind) throw TDamagedSymbolFile();
        block.Kind = static_cast<TSymbolBlockKind>(kind);
        block.Name = block.Keep(String());
        block.Ancestors = block.Keep(String());
        const std::size_t identifiers = Count();
        // The old identifiers are cleared first; on damage, the ones already read stay in the
        // block.
        block.Identifiers.Clear();
        for (std::size_t index = 0; index < identifiers; ++index) {
            const std::string_view name = String();
            const std::string_view typeName = String();
            const auto line = static_cast<std::int32_t>(Integer(4));
            block.Identifiers.Add(name, typeName, line);
        }
        const std::size_t children = Count();
        for (std::size_t index = 0; index < children; ++index)
            Block(block.AddChild(TSymbolBlockKind::Unknown, {}, {}), depth + 1);
    }

    bool AtEnd() const { return Position == Bytes.size(); }

  private:
    void Need(std::size_t size) const {
        // Written as a subtraction so a huge `size` cannot overflow; Position never passes
        // Bytes.size(), so this does not wrap.
        if (Bytes.size() - Position < size) throw TDamagedSymbolFile();
    }
    std::uint8_t Byte() {
        Need(1);
        return static_cast<std::uint8_t>(Bytes[Position++]);
    }
    std::uint32_t Integer(int size) {
        Need(static_cast<std::size_t>(size));
        std::uint32_t value = 0;
        for (int index = 0; index < size; ++index)
            value |= static_cast<std::uint32_t>(Byte()) << (8 * index);
        return value;
    }
    // Counts and lengths therefore range from 0 to 65535.
    std::size_t Count() { return Integer(2); }
    // Valid while Bytes is.
    std::string_view String() {
        const std::size_t length = Count();
        Need(length);
        const std::string_view text = std::string_view(Bytes).substr(Position, length);
        Position += length;
        return text;
    }

    const std::string& Bytes;
    std::size_t Position = 0;
};

}  // namespace

bool EncodeSymbolTree(const TSymbolBlock& root, std::string& bytes) {
    // Clearing first means the bytes hold only this tree, even when the encoding fails partway.
    bytes.clear();
    return TSymbolWriter(bytes).Block(root);
}

bool WriteSymbolFile(const TSymbolBlock& root, const std::string& fileName) {
    std::string bytes;
    if (!EncodeSymbolTree(root, bytes)) {
        ShowEngineMessage("", "Error writing symbol tree file " + fileName + ".");
        return false;
    }
    try {
        // The header states that this throws std::runtime_error when the file cannot be written,
        // and that is reported here as a message.
        PutSymbolFileBytes(fileName, bytes);
    } catch (const std::exception&) {
        ShowEngineMessage("", "File " + fileName + " could not be written.");
        return false;
    }
    return true;
}

void PutSymbolFileBytes(const std::string& fileName, const std::string& bytes) {
    // A symbol file mostly comes out as it was (formatting changes no
    // declaration); replacing it would cost more than reading it back.
    if (!FileHolds(fileName, bytes)) SafeWriteFile(fileName, bytes);
}

bool ReadSymbolFile(TSymbolBlock& root, const std::string& fileName) {
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName);
    } catch (const std::exception&) {
        ShowEngineMessage("", "File " + fileName + " could not be opened to be read.");
        return false;
    }
    TSymbolReader reader(bytes);
    try {
        // Whatever was read before a damage stays in `root`.
        reader.Block(root, 0);
        // Bytes left after the root block count as damage, too.
        if (!reader.AtEnd()) throw TDamagedSymbolFile();
    } catch (const TDamagedSymbolFile&) {
        ShowEngineMessage("", "Error reading symbol tree file " + fileName + ".");
        return false;
    }
    return true;
}

std::string SymbolFileOf(const std::string& unitSource) {
    namespace fs = std::filesystem;
    // For example, "src/Main.pas" gives "src/Main.wks".
    const fs::path beside = fs::path(unitSource).replace_extension(".wks");
    std::error_code error;
    // The error_code overload answers false for a missing or unreadable path instead of throwing.
    if (fs::is_regular_file(beside, error)) return beside.string();
    // With no results folder there is no second place to look.
    if (ResultsDir.empty()) return {};
    const fs::path inResults = fs::path(ResultsFileOf(unitSource, false)).replace_extension(".wks");
    return fs::is_regular_file(inResults, error) ? inResults.string() : std::string();
}
