#pragma once
// Where the private runtime folder of this user's instances is, and whether a
// folder found there may be trusted: the locks, sockets and titles of the
// instances live in it, so a folder of another user, or one others may write
// to, is never used.

#include <string>

// WK_RUNTIME_DIR when set, else "$XDG_RUNTIME_DIR/wickam", else
// "/tmp/wickam-<uid>"; absolute and without "." or ".." parts.
std::string RuntimeFolderPath();

// Empty when `path` is a folder (not a symbolic link) of this user with no
// rights for others; else why it is refused. `path` must exist.
std::string PrivateFolderProblem(const std::string& path);
