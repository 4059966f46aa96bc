#pragma once
// The one busy state of the engine commands. Every command that runs the
// engine holds a TBusyScope while it runs; the first scope to open switches
// the engine commands off, and only the last one to close (also when it closes
// because an exception passes) switches them on again, so a nested command
// never ends the busy state early.

#include <functional>

class TBusyGuard {
  public:
    // `setEnabled` switches the engine commands; it is called on the first
    // Enter (false) and the matching last Leave (true) only.
    explicit TBusyGuard(std::function<void(bool)> setEnabled) : SetEnabled(std::move(setEnabled)) {}

    void Enter();
    void Leave();
    bool Busy() const { return Depth > 0; }

  private:
    std::function<void(bool)> SetEnabled;
    int Depth = 0;
};

class TBusyScope {
  public:
    explicit TBusyScope(TBusyGuard& guard) : Guard(guard) { Guard.Enter(); }
    ~TBusyScope() { Guard.Leave(); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

  private:
    TBusyGuard& Guard;
};
