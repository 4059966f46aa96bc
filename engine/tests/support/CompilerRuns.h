#pragma once
// What the tests that hold the formatter to the real Free Pascal compiler
// share: work spread over the processors, and fpc run on a source with every
// output in a folder of the test's own (nothing is written beside the source).

#include <cstddef>
#include <functional>
#include <string>

// Runs `work(i)` for every i below `count` on one thread per processor.
void ForEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

// `text` in single quotes for the shell (texts without a quote of their own).
std::string Quoted(const std::string& text);

// The shell command ends with exit status 0.
bool Succeeds(const std::string& command);

// Compiles `source` with fpc in `outputFolder` (created when missing), where
// the compiled files go; units and include files are also found in
// `sourceFolder`. `mode` is a switch such as "-Mdelphi", or empty for the
// compiler's own default. A hang ends after ten minutes.
bool CompilesWithFpc(const std::string& source, const std::string& sourceFolder,
                     const std::string& outputFolder, const std::string& mode = "-Mdelphi");
