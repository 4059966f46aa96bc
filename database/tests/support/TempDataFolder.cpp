/*
 * Makes a uniquely named directory under the system temporary folder for one test and removes it
 * with everything in it on destruction. Two helpers write and read a whole file byte for byte.
 */
#include "TempDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TTempDataFolder::TTempDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "wk-database-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `pattern` then holds the real directory name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TTempDataFolder::~TTempDataFolder() {
    // Removal errors are swallowed so that the destructor cannot throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteTextFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}
