/*
 * Starts the helper program as a child process joined by two pipes: send() writes to its standard
 * input and readLine() reads its standard output. ask() is send() followed by readLine(). Replies
 * are split at newlines, and any bytes after the first newline wait in buffer_ for the next
 * readLine(). The destructor closes both pipe ends, which ends the helper's input, and then waits
 * for it to exit. kill() ends it at once instead.
 */
#include "database/tests/support/HelperProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace {
// Long enough for a loaded machine; only reached when a test goes wrong.
constexpr int kReplyBoundMs = 60000;
}  // namespace

TDataHelperProcess::TDataHelperProcess(const std::string& dataDir) {
    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the read end of `input` becomes standard input and the write end of `output`
    // becomes standard output. The parent's ends are closed there so that the child does not hold
    // open the pipe it reads from, and so it still sees end of input.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string program = WK_DATABASE_TEST_HELPER;
    std::string folder = dataDir;
    char* argv[] = {program.data(), folder.data(), nullptr};
    const int result = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    toChild_ = input[1];
    fromChild_ = output[0];
    if (result != 0) throw std::runtime_error("cannot start " + program);
}

TDataHelperProcess::~TDataHelperProcess() {
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

void TDataHelperProcess::send(const std::string& command) {
    const std::string line = command + "\n";
    if (::write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("cannot write to the helper");
}

std::string TDataHelperProcess::readLine() {
    for (;;) {
        // A line already held from an earlier read is returned before any new read is made.
        const auto end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        pollfd ready{fromChild_, POLLIN, 0};
        // A return of 0 from poll is a time-out and a negative one is an error. Both give "", and
        // so does end of file below, so a caller cannot tell them apart from an empty reply line.
        if (::poll(&ready, 1, kReplyBoundMs) <= 0) return {};
        char chunk[256];
        const ssize_t count = ::read(fromChild_, chunk, sizeof chunk);
        if (count <= 0) return {};
        buffer_.append(chunk, static_cast<std::size_t>(count));
    }
}

std::string TDataHelperProcess::ask(const std::string& command) {
    send(command);
    return readLine();
}

void TDataHelperProcess::kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
