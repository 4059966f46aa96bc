#pragma once
// One source file as the scanner reads it: the whole text in memory, its
// line-break convention and byte-order mark. Shared between the scanner's
// include levels and the snapshots of its look-ahead, never changed once loaded
// (but for a large main file, whose text goes back to the system as it is read
// for good: see TPascalScanner::SetPosition).

#include <memory>
#include <string>

#include "engine/LineBreaks.h"
#include "engine/SafeFile.h"

struct TSourceText {
    std::string Name;       // the file name as it was found
    std::string Text;       // every byte of the file
    std::size_t Start = 0;  // first byte after the UTF-8 byte-order mark
    TLineBreakStyle LineBreakStyle = TLineBreakStyle::CrLf;
    bool HasBom = false;
    TFileVersion Version;  // the version of the file that was read
};

// A token buffer that held a token as large as its file keeps no room for it
// once a short token follows: the room would stay taken for the whole parse.
inline void ReleaseSpareRoom(std::string& token) {
    constexpr std::size_t kLargeToken = 1024 * 1024;
    if (token.capacity() > kLargeToken && token.size() < token.capacity() / 4)
        token.shrink_to_fit();
}

// Reads `fileName` whole. Throws std::runtime_error naming the file when it
// cannot be read.
std::shared_ptr<const TSourceText> LoadSourceText(const std::string& fileName);

// The folder of `fileName` ("\" read as "/"), empty for a bare name.
std::string FolderOf(const std::string& fileName);
