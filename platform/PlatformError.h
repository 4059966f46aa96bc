#pragma once
// A stand-in for a Windows facility could not do its work (the runtime folder is
// unsafe, a socket cannot be opened, a file cannot be written). The message says
// what failed and on which path, so that a caller can show or log it as it is.

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <QString>

class TPlatformError : public std::runtime_error {
  public:
    explicit TPlatformError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The system's text for the error of the last failed system call (errno).
inline QString systemErrorText(int error = errno) {
    return QString::fromLocal8Bit(std::strerror(error));
}
