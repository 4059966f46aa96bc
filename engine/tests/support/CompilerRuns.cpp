/*
 * Runs shell commands and the Free Pascal compiler for the compiler tests, and spreads independent
 * jobs over threads.
 */
#include "engine/tests/support/CompilerRuns.h"

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

void ForEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    // Workers share this counter, so each index below count runs once; at least two workers start,
    // even when the processor count is reported as 0.
    std::atomic<std::size_t> next{0};
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        });
    for (std::thread& thread : threads)
        thread.join();
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool Succeeds(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CompilesWithFpc(const std::string& source, const std::string& sourceFolder,
                     const std::string& outputFolder, const std::string& mode) {
    std::filesystem::create_directories(outputFolder);
    // After the cd, -FE. and -FU. put every compiled file in outputFolder; a compiler still
    // running after 600 seconds is stopped, and that counts as failure.
    return Succeeds("cd " + Quoted(outputFolder) + " && timeout 600 fpc " + mode +
                    " -v0 -FE. -FU. -Fu" + Quoted(sourceFolder) + " -Fi" + Quoted(sourceFolder) +
                    " " + Quoted(source) + " > /dev/null 2>&1");
}
