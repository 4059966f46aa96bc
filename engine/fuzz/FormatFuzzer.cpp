// libFuzzer target of the formatter: every input goes through
// FormatFuzzFaults (the format oracle under the option set its first byte
// picks); a broken rule aborts with its description, so libFuzzer saves the
// input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fuzz/FormatFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> faults =
        FormatFuzzFaults(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!faults.empty()) {
        for (const std::string& fault : faults)
            std::fprintf(stderr, "format oracle: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
