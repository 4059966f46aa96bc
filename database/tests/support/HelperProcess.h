#pragma once
// The helper program (DatabaseTestHelper) as a second process on the same data
// folder. It answers one line per command line sent; readLine() waits at most
// a generous bound, so a test that goes wrong fails instead of hanging.

#include <sys/types.h>
#include <string>

class TDataHelperProcess {
  public:
    explicit TDataHelperProcess(const std::string& dataDir);
    ~TDataHelperProcess();  // ends the helper (closing its input) and reaps it
    TDataHelperProcess(const TDataHelperProcess&) = delete;
    TDataHelperProcess& operator=(const TDataHelperProcess&) = delete;

    // Sends one command and answers the helper's reply line ("" on time-out or end).
    std::string ask(const std::string& command);
    void send(const std::string& command);
    std::string readLine();
    // Kills the helper with SIGKILL and reaps it.
    void kill();

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};
