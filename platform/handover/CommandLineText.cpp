/*
 * Turns an argument list into one line of text and back, for handing a start's command line to
 * another process. QuoteCommandArgument and SplitCommandArgument are inverses for single
 * arguments. ComposeCommandLine first rewrites relative file arguments as absolute paths, then
 * quotes them.
 */
#include "platform/handover/CommandLineText.h"

#include <algorithm>
#include <filesystem>

namespace {

bool needsQuotes(const std::string& argument) {
    // Control characters are those below 0x20. An empty argument must be quoted, or it would
    // vanish between two blanks.
    return argument.empty() || std::any_of(argument.begin(), argument.end(), [](char c) {
               return c == ' ' || c == '"' || static_cast<unsigned char>(c) < 0x20;
           });
}

bool isFileArgument(const std::string& argument) {
    return !argument.empty() && argument.front() != '-' && argument.front() != '&';
}

// "a/./b/../c" as "a/c", without asking the file system (a name that does not
// exist yet must keep its place).
std::string cleanPath(const std::string& path) {
    std::string cleaned = std::filesystem::path(path).lexically_normal().string();
    // lexically_normal keeps a trailing separator ("/a/b/" stays so), so it is dropped here unless
    // the path is "/" itself.
    if (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
    return cleaned;
}

}  // namespace

std::string QuoteCommandArgument(const std::string& argument) {
    if (!needsQuotes(argument)) return argument;
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string ComposeCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& workingFolder) {
    std::string line = QuoteCommandArgument(program);
    for (const std::string& argument : arguments) {
        // Example: in "/home/u", "docs/../a b.txt" becomes "/home/u/a b.txt" and is then quoted
        // because it holds a blank. "-x" and "/etc/f" pass unchanged.
        const bool relativeFile = isFileArgument(argument) && argument.front() != '/';
        line += ' ';
        line += QuoteCommandArgument(relativeFile ? cleanPath(workingFolder + "/" + argument)
                                                  : argument);
    }
    return line;
}

std::string SplitCommandArgument(std::string& rest) {
    std::string argument;
    if (!rest.empty() && rest.front() == '"') {
        std::size_t position = 1;
        for (;;) {
            const std::size_t quote = rest.find('"', position);
            if (quote == std::string::npos) return {};
            argument.append(rest, position, quote - position);
            // A doubled quote stands for one quote inside the argument: `"a ""b"" c" d` gives `a
            // "b" c` and leaves "d" in `rest`.
            if (quote + 1 < rest.size() && rest[quote + 1] == '"') {
                argument += '"';
                position = quote + 2;
                continue;
            }
            // The closing quote and the character after it (normally a blank).
            rest.erase(0, std::min(rest.size(), quote + 2));
            break;
        }
    } else {
        const std::size_t blank = rest.find(' ');
        argument = rest.substr(0, blank);
        rest.erase(0, blank == std::string::npos ? rest.size() : blank + 1);
    }
    // When only blanks are left, find_first_not_of gives npos, and the min clears `rest` entirely.
    rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
    return argument;
}
