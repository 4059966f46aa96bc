#pragma once
// The published presence of one protocol window in the runtime folder, in the
// form TWindowRegistry reads (see there): owns the lock that marks the window
// live, the title file, and the name of the socket that its endpoint listens on.
//
// Order of use: construct (the lock is taken and the title written under a name
// nobody looks for), listen on socketPath(), then publish(); from then on the
// window can be found. Destruction withdraws the files; a process that dies
// leaves them behind with a free lock, which finders treat as not found.
// Throws TPlatformError when the runtime folder is refused or a file cannot be
// made.

#include <QString>

class TWindowEntry {
  public:
    TWindowEntry(const QString& className, const QString& title);
    ~TWindowEntry();
    TWindowEntry(const TWindowEntry&) = delete;
    TWindowEntry& operator=(const TWindowEntry&) = delete;

    QString socketPath() const;
    // Makes the window findable.
    void publish();
    // Replaces the published title at once (a finder sees the old or the new one,
    // never a partial one).
    void setTitle(const QString& title);

  private:
    QString lockPath() const;
    // Removes the files, lock first, so that no finder meets a half-gone window.
    void withdraw();

    QString base_;  // the folder and the name shared by the window's files
    bool published_ = false;
    int lockFd_ = -1;
};
