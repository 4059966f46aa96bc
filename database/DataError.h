#pragma once
// The one exception of the database module: a table file that cannot be opened
// or written, a value that does not fit its column, a required value missing.
// The message is meant for the user and names the file or the column; code()
// is SQLite's result code when SQLite raised it, else 0.

#include <stdexcept>
#include <string>

class TDataError : public std::runtime_error {
  public:
    explicit TDataError(const std::string& message, int code = 0)
        : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};
