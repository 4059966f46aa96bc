/*
 * Reads a result file whole and parses it with TValueReader. The header holds the tagged thread
 * count, MaxHit and path length, then the program path and its date. Each thread block has four
 * tagged fields, MaxHit records of four values each, and a closing break tag. LengthMatches
 * requires the bytes left after the header to be exactly the thread count times the block size
 * before any thread is read. On any failure the result is reset, so callers never get a
 * half-filled result.
 */
#include "runs/ProfileResultFile.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/SafeFile.h"

namespace {

// Hands out the values of a file read whole, front to back; every read fails
// at the end of the bytes instead of running past it.
class TValueReader {
  public:
    explicit TValueReader(const std::string& bytes) : bytes_(bytes) {}

    bool Int(std::int32_t& value) {
        // position_ never passes the size, so the subtraction cannot wrap.
        if (bytes_.size() - position_ < sizeof value) return false;
        unsigned char raw[4];
        std::memcpy(raw, bytes_.data() + position_, sizeof raw);
        position_ += sizeof raw;
        // The top byte is made unsigned before the shift by 24 so that the shift cannot overflow
        // int.
        value = static_cast<std::int32_t>(raw[0] | raw[1] << 8 | raw[2] << 16 |
                                          static_cast<std::uint32_t>(raw[3]) << 24);
        return true;
    }
    bool Tag(std::int32_t expected) {
        std::int32_t value = 0;
        return Int(value) && value == expected;
    }
    // A tag followed by its value.
    bool Tagged(std::int32_t tag, std::int32_t& value) { return Tag(tag) && Int(value); }
    bool Text(std::size_t length, std::string& text) {
        if (bytes_.size() - position_ < length) return false;
        text = bytes_.substr(position_, length);
        position_ += length;
        return true;
    }
    std::size_t Left() const { return bytes_.size() - position_; }

  private:
    const std::string& bytes_;
    std::size_t position_ = 0;
};

// The thread blocks fill exactly what follows the header.
bool LengthMatches(std::size_t left, std::int32_t threads, std::int32_t maxHit) {
    // Four tag-value pairs (32 bytes) and the break tag (4) make 36, plus 16 bytes per branch.
    // Example: MaxHit 10 gives 196, so 3 threads need exactly 588 bytes. A negative MaxHit counts
    // as 0 branches.
    const std::uint64_t block = 36 + 16 * static_cast<std::uint64_t>(std::max(maxHit, 0));
    return left % block == 0 && left / block == static_cast<std::uint64_t>(threads);
}

bool ReadThread(TValueReader& reader, std::int32_t maxHit, TProfileThread& thread) {
    if (!reader.Tagged(WK_ID, thread.ThreadId) || !reader.Tagged(WK_START, thread.StartTime) ||
        !reader.Tagged(WK_BRANCH, thread.FirstBranch) || !reader.Tagged(WK_END, thread.EndTime))
        return false;
    // The count is the same as in LengthMatches, so a block that passed the length check is read
    // to its end.
    thread.Branches.resize(std::max(maxHit, 0));
    for (TBranchCounts& branch : thread.Branches) {
        if (!reader.Int(branch.Hits) || !reader.Int(branch.Time) || !reader.Int(branch.Excepts) ||
            !reader.Int(branch.ExceptTarget))
            return false;
    }
    // Each block must end with the break tag.
    return reader.Tag(WK_BREAK);
}

bool Parse(const std::string& bytes, TProfileResult& result) {
    TValueReader reader(bytes);
    std::int32_t threads = 0;
    std::int32_t pathLength = 0;
    // Negative counts are refused before they are used as sizes, and the path is read only after
    // its length passed that check.
    if (!reader.Tagged(WK_THREADS, threads) || !reader.Tagged(WK_MAXHIT, result.MaxHit) ||
        !reader.Tagged(WK_EXE_ID, pathLength) || threads < 0 || pathLength < 0 ||
        !reader.Text(static_cast<std::size_t>(pathLength), result.ProgramPath) ||
        !reader.Int(result.ProgramDate) || !LengthMatches(reader.Left(), threads, result.MaxHit))
        return false;
    result.Threads.resize(threads);
    // all_of stops at the first thread that fails.
    return std::all_of(result.Threads.begin(), result.Threads.end(), [&](TProfileThread& thread) {
        return ReadThread(reader, result.MaxHit, thread);
    });
}

}  // namespace

TProfileReadStatus ReadProfileResultFile(const std::string& path, TProfileResult& result) {
    // Reset first, so a file that cannot be opened also leaves an empty result.
    result = {};
    std::string bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const std::runtime_error&) {
        return TProfileReadStatus::CannotOpen;
    }
    if (Parse(bytes, result)) return TProfileReadStatus::Read;
    // Throws away what the parse filled in before it failed.
    result = {};
    return TProfileReadStatus::Damaged;
}
