#pragma once
// The seeds and saved findings of a fuzz target (corpus/<target>/ and
// findings/<target>/ in this folder), for the unit tests that replay them
// through the target's oracle without libFuzzer.

#include <string>
#include <vector>

struct TSavedFuzzInput {
    std::string Path;
    std::string Bytes;
};

// Every file of both folders but those whose names begin with "."; throws
// std::runtime_error when a folder is missing.
std::vector<TSavedFuzzInput> SavedFuzzInputs(const std::string& target);
