#pragma once
// The oracles of the stored-file readers' fuzz targets: each reader is given
// the bytes of a file it may meet on disk, damaged in any way, and must answer
// with a result or a clear refusal (no crash, no hang, no allocation beyond
// the file's size, which the targets check with libFuzzer's malloc limit).
// Where a writer exists, what was read is written again and must read back
// to the same bytes.
//
// Each oracle answers an empty text when the reader behaved, else what went
// wrong.

#include <string>
#include <string_view>
#include <vector>

// The readers, by the name of their fuzz target (wk_fuzz_<name>) and of their
// corpus and findings folders.
const std::vector<std::string>& StoredFileReaders();

// The oracle of the reader `reader` over `bytes`. Throws std::invalid_argument
// for an unknown reader.
std::string StoredFileFault(const std::string& reader, std::string_view bytes);
