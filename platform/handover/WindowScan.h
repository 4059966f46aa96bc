#pragma once
// Finds a live window of the message protocol by its class name in the runtime
// folder, from the files its endpoint published there ("FindWindow").
//
// A published window is three files named "<class>.<pid>-<random>" with the
// endings ".lock" (held with flock by the owner for as long as the window
// lives), ".sock" (its local socket) and ".title" (its current title). A window
// whose lock is free belongs to a process that has ended and counts as not
// found; when the caller asks for it, its files are removed.

#include <optional>
#include <string>

struct TPublishedWindow {
    std::string title;       // empty while the window has no title
    std::string socketPath;  // where its requests go
};

inline constexpr const char* kWindowLockSuffix = ".lock";
inline constexpr const char* kWindowSocketSuffix = ".sock";
inline constexpr const char* kWindowTitleSuffix = ".title";

// Whether the owner of the window `base` still holds its lock file `base` +
// `lockSuffix`; when not and `removeStale`, the window's files are removed.
bool IsWindowLive(const std::string& base, const std::string& lockSuffix, bool removeStale);

// A live window of `className` in `folder`, one with a title when there is one.
std::optional<TPublishedWindow> FindPublishedWindow(const std::string& folder,
                                                    const std::string& className, bool removeStale);
