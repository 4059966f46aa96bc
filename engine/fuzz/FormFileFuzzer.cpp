// libFuzzer target of the form-file converters: every input goes through
// FormRoundTripFault; a fault aborts with its description, so libFuzzer
// saves the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/fuzz/FormFileRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault =
        FormRoundTripFault(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "form round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
