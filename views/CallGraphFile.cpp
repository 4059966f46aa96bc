/*
 * Reads and writes the project's call-graph cache in the layout the header gives. EncodeCallGraph
 * writes make dates, routines and entries in that order; DecodeCallGraph reads them back in the
 * same order through TCgReader into a new TCallGraph and refuses the whole input on the first bad
 * count, length or trailing byte. SaveCallGraph writes the encoded bytes whole.
 */
#include "views/CallGraphFile.h"

#include <cstdint>
#include <filesystem>

#include "engine/SafeFile.h"
#include "engine/analyses/FormFile.h"
#include "views/ChartFileBytes.h"

namespace {

// Reads the file front to back; the first read that would pass its end marks
// the whole input as damaged.
class TCgReader {
  public:
    explicit TCgReader(std::string_view bytes) : Bytes(bytes) {}

    bool Damaged() const { return Broken; }
    std::size_t Left() const { return Bytes.size() - Pos; }

    std::int32_t Int() {
        // Fail returns 0 and moves to the end, so every later read fails too.
        if (Left() < 4) return Fail();
        std::uint32_t bits = 0;
        // Little-endian: bytes 01 02 00 00 give 513.
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[Pos + i]))
                    << (8 * i);
        Pos += 4;
        return static_cast<std::int32_t>(bits);
    }

    std::string String() {
        const std::int32_t length = Int();
        if (Broken) return {};
        // A negative length, or one longer than the bytes left, fails the input.
        if (length < 0 || static_cast<std::size_t>(length) > Left()) return Fail(), std::string();
        const std::string_view raw = Bytes.substr(Pos, static_cast<std::size_t>(length));
        Pos += static_cast<std::size_t>(length);
        return AsUtf8(raw);
    }

    // A count of records that each take at least `minimumBytes`; checked
    // against the bytes left, so that a count can never promise more than the file holds.
    std::int32_t Count(std::size_t minimumBytes) {
        const std::int32_t count = Int();
        if (Broken) return 0;
        // Dividing the bytes left rather than multiplying the count avoids overflow: with 100
        // bytes left, Count(16) allows at most 6 records.
        if (count < 0 || static_cast<std::size_t>(count) > Left() / minimumBytes) return Fail();
        return count;
    }

    std::int32_t Fail() {
        Broken = true;
        Pos = Bytes.size();
        return 0;
    }

  private:
    // Valid UTF-8 stays as it is; any other byte is taken as a Latin-1 character.
    static std::string AsUtf8(std::string_view raw) {
        std::string text;
        text.reserve(raw.size());
        for (std::size_t at = 0; at < raw.size();)
            AppendUtf8(text, DecodeUtf8(raw, at));
        return text;
    }

    std::string_view Bytes;
    std::size_t Pos = 0;
    bool Broken = false;
};

}  // namespace

std::string CallGraphFileOf(const std::string& projectFile) {
    // "proj.dpr" gives "proj.cg"; a name with no extension gets ".cg" appended.
    return std::filesystem::path(projectFile).replace_extension(".cg").string();
}

std::string EncodeCallGraph(const TCallGraph& graph) {
    std::string out;
    PutInt(out, static_cast<std::int32_t>(graph.MakeDates().size()));
    for (const auto& [name, date] : graph.MakeDates()) {
        PutInt(out, date);
        PutString(out, name);
    }
    PutInt(out, static_cast<std::int32_t>(graph.Funcs().Count()));
    for (const std::string& name : graph.Funcs().Items())
        PutString(out, name);
    PutInt(out, static_cast<std::int32_t>(graph.Entries().size()));
    for (const TCallEntry& entry : graph.Entries()) {
        PutString(out, entry.FullFileName());
        PutString(out, entry.Caller);
        PutString(out, entry.Callee);
        PutInt(out, entry.CallCount);
    }
    return out;
}

std::optional<TCallGraph> DecodeCallGraph(std::string_view bytes, std::string& error) {
    TCgReader in(bytes);
    TCallGraph graph;
    // Each minimum is a record's fixed part: a date is an integer and a length (8), a routine a
    // length (4), an entry three lengths and a count (16).
    for (std::int32_t i = 0, n = in.Count(8); i < n && !in.Damaged(); ++i) {
        // Read before the name, because the order in which a call's arguments are evaluated is
        // unspecified.
        const std::int32_t date = in.Int();
        graph.SetMakeDate(in.String(), date);
    }
    for (std::int32_t i = 0, n = in.Count(4); i < n && !in.Damaged(); ++i)
        graph.AddFunction(in.String());
    for (std::int32_t i = 0, n = in.Count(16); i < n && !in.Damaged(); ++i) {
        const std::string file = in.String();
        const std::string caller = in.String();
        const std::string callee = in.String();
        const std::int32_t count = in.Int();
        // A record cut short by the end of the input is not added.
        if (!in.Damaged()) graph.AddStoredEntry(file, caller, callee, count);
    }
    // Bytes left after the last entry count as damage too.
    if (!in.Damaged() && in.Left() != 0) in.Fail();
    if (in.Damaged()) {
        error = "it ends early or holds an impossible count or length";
        return std::nullopt;
    }
    return graph;
}

void SaveCallGraph(const std::string& cgFile, const TCallGraph& graph) {
    SafeWriteFile(cgFile, EncodeCallGraph(graph));
}
