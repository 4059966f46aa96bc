#include "engine/fuzz/FormatFuzzInput.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/fuzz/FormatOracle.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder below the system's temporary folder, removed with its
// content at the end of its scope.
class TFuzzFolder {
  public:
    TFuzzFolder() {
        std::string pattern = (fs::temp_directory_path() / "wk_format_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("Cannot create a temporary folder");
        Root = pattern + "/";
    }
    ~TFuzzFolder() {
        std::error_code error;
        fs::remove_all(Root, error);
    }
    TFuzzFolder(const TFuzzFolder&) = delete;
    TFuzzFolder& operator=(const TFuzzFolder&) = delete;

    std::string Root;
};

void Write(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::vector<std::string> FormatFuzzFaults(std::string_view input) {
    if (input.empty()) return {};
    const auto sets = OracleOptionSets();
    // Counted from the digit "0" (the saved inputs begin with the digit of
    // their set), so that an added set leaves the others their inputs.
    const unsigned char fromZero = static_cast<unsigned char>(input[0] - '0');
    const TOracleOptionSet& set = sets[fromZero % sets.size()];
    input.remove_prefix(1);
    const std::size_t split = input.find('\0');
    TFuzzFolder folder;
    const std::string unit = folder.Root + "tree/fuzz.pas";
    Write(unit, input.substr(0, split));
    Write(folder.Root + "tree/i.inc",
          split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    fs::create_directories(folder.Root + "work");
    std::vector<std::string> faults =
        CheckFormatting(folder.Root + "tree", unit, set, folder.Root + "work/").Faults;
    const std::string setName = set.Name;
    for (std::string& fault : faults)
        fault = setName + ": " + fault;
    return faults;
}
