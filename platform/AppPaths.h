#pragma once
// Where the program keeps its files on Linux.
//
// dataDir(): the folder of the files that the design keeps "beside the program"
// (tables, "Symbols.txt", "results", rules). It is the program's own folder when
// that is writable, else the user's data folder (QStandardPaths::AppDataLocation,
// so the application must have set its organisation and name first); the
// environment variable WK_DATA_DIR overrides both. The folder is created when
// missing.
//
// runtimeDir(): the private per-user folder of the lock files and message
// endpoints: $WK_RUNTIME_DIR, else $XDG_RUNTIME_DIR/wickam, else /tmp/wickam-<uid>.
// It is created with mode 0700; an existing folder is accepted only when it is a
// real folder (no symbolic link) owned by the user and closed to everybody else,
// because whoever can write there could pose as a running instance.
//
// Both throw TPlatformError with the path and the reason when they cannot answer.

#include <QString>

class AppPaths {
  public:
    static QString dataDir();
    static QString runtimeDir();
};
