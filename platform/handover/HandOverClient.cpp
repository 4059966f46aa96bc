/*
 * Sends one request frame over a Unix socket and waits for the reply frame, all within one
 * deadline. SendHandOverRequest connects and writes the whole frame with the reply flag always
 * set. awaitReply then reads the header and the payload the header announces. Every outcome, from
 * a refused connection to a timeout, becomes a THandOverReply whose delivery tells how far the
 * request got.
 */
#include "platform/handover/HandOverClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

namespace {

using Delivery = THandOverReply::Delivery;

THandOverReply failure(Delivery delivery, const std::string& error) {
    THandOverReply reply;
    reply.delivery = delivery;
    reply.error = error;
    return reply;
}

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
std::string systemError() {
    return std::strerror(errno);
}

// Connects to `socketPath`; -1 and `error` set when that failed.
int connectTo(const std::string& socketPath, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= leaves room for the terminating zero that the memcpy below copies along.
    if (socketPath.size() >= sizeof address.sun_path) {
        error = "the socket name " + socketPath + " is too long";
        return -1;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = systemError();
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = systemError();
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL makes a peer that has closed give an error instead of a SIGPIPE that would
        // end this process.
        const ssize_t count =
            ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        // A count of zero would never make progress, so it is treated as a failure, like an error.
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

using TClock = std::chrono::steady_clock;

enum class TRead { Done, Closed, TimedOut };

// Waits until `fd` has bytes to read (or was closed), at most until `deadline`.
bool readable(int fd, TClock::time_point deadline) {
    for (;;) {
        // Rounding up keeps 0.4 ms left from becoming a zero timeout. A deadline already past
        // gives 0, so poll only checks and does not wait.
        const long long left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, int(std::clamp<long long>(left, 0, INT_MAX)));
        if (ready < 0 && errno == EINTR) continue;
        // Bytes that have already arrived are still reported after the deadline, because poll with
        // a zero timeout still checks readiness.
        return ready != 0;  // an error is left to the read to tell
    }
}

// Reads until `bytes` holds `size` bytes.
TRead readUpTo(int fd, std::string& bytes, std::size_t size, TClock::time_point deadline) {
    char buffer[65536];
    // Appends to `bytes`, so the second call in awaitReply carries on after the header it already
    // holds.
    while (bytes.size() < size) {
        if (!readable(fd, deadline)) return TRead::TimedOut;
        const std::size_t wanted = std::min(sizeof buffer, size - bytes.size());
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0 && errno == EINTR) continue;
        // A read of 0 means the window closed its end before `size` bytes came.
        if (count <= 0) return TRead::Closed;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return TRead::Done;
}

THandOverReply unanswered(TRead read) {
    return read == TRead::TimedOut
               ? failure(Delivery::StillWaiting, "The window has not answered yet")
               : failure(Delivery::NoAnswer, "The window closed without answering");
}

THandOverReply awaitReply(int fd, TClock::time_point deadline) {
    std::string bytes;
    if (const TRead read = readUpTo(fd, bytes, frame_layout::kHeaderSize, deadline);
        read != TRead::Done)
        return unanswered(read);
    const std::optional<frame_layout::Header> header = frame_layout::DecodeHeader(bytes);
    // DecodeHeader has capped payloadLength at kMaxPayload, so the read below asks for at most 4
    // MiB beyond the header.
    if (!header) return failure(Delivery::NoAnswer, "The window's reply is malformed");
    if (header->kind != frame_layout::Kind::Reply)
        return failure(Delivery::NoAnswer, "The window answered with a request");
    if (const TRead read =
            readUpTo(fd, bytes, frame_layout::kHeaderSize + header->payloadLength, deadline);
        read != TRead::Done)
        return unanswered(read);
    THandOverReply reply;
    reply.delivery = Delivery::Answered;
    reply.value = header->wParam;
    reply.text = bytes.substr(frame_layout::kHeaderSize);
    return reply;
}

}  // namespace

THandOverReply SendHandOverRequest(const std::string& socketPath, frame_layout::Kind kind,
                                   std::int64_t wParam, const std::string& payload,
                                   std::chrono::steady_clock::time_point deadline) {
    // Checked before connecting, which also keeps Encode's assertion from firing.
    if (payload.size() > frame_layout::kMaxPayload)
        return failure(Delivery::NotDelivered, "The message text is longer than " +
                                                   std::to_string(frame_layout::kMaxPayload) +
                                                   " bytes");
    std::string error;
    const int fd = connectTo(socketPath, error);
    if (fd < 0) return failure(Delivery::NotDelivered, "Cannot reach the window: " + error);
    THandOverReply reply =
        writeAll(fd, frame_layout::Encode(kind, true, wParam, payload))
            ? awaitReply(fd, deadline)
            : failure(Delivery::NotDelivered, "Cannot write to the window: " + systemError());
    ::close(fd);
    return reply;
}
