// libFuzzer target of one stored-file reader, named at build time
// (WK_STORED_FILE_READER): every input goes through StoredFileFault; a fault
// aborts with its description, so libFuzzer saves the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/fuzz/StoredFileOracles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = StoredFileFault(
        WK_STORED_FILE_READER, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", WK_STORED_FILE_READER, fault.c_str());
        std::abort();
    }
    return 0;
}
