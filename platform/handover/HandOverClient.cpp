#include "platform/handover/HandOverClient.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

std::string systemError() {
    return std::strerror(errno);
}

// Connects to `socketPath`; -1 and `error` set when that failed.
int connectTo(const std::string& socketPath, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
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
        const ssize_t count =
            ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Reads until `bytes` holds `size` bytes; false when the peer closed first.
bool readUpTo(int fd, std::string& bytes, std::size_t size) {
    char buffer[65536];
    while (bytes.size() < size) {
        const std::size_t wanted = std::min(sizeof buffer, size - bytes.size());
        const ssize_t count = ::read(fd, buffer, wanted);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

THandOverReply awaitReply(int fd) {
    std::string bytes;
    if (!readUpTo(fd, bytes, frame_layout::kHeaderSize))
        return failure(Delivery::NoAnswer, "The window closed without answering");
    const std::optional<frame_layout::Header> header = frame_layout::DecodeHeader(bytes);
    if (!header) return failure(Delivery::NoAnswer, "The window's reply is malformed");
    if (header->kind != frame_layout::Kind::Reply)
        return failure(Delivery::NoAnswer, "The window answered with a request");
    if (!readUpTo(fd, bytes, frame_layout::kHeaderSize + header->payloadLength))
        return failure(Delivery::NoAnswer, "The window closed without answering");
    THandOverReply reply;
    reply.delivery = Delivery::Answered;
    reply.value = header->wParam;
    reply.text = bytes.substr(frame_layout::kHeaderSize);
    return reply;
}

}  // namespace

THandOverReply SendHandOverRequest(const std::string& socketPath, frame_layout::Kind kind,
                                   std::int64_t wParam, const std::string& payload) {
    if (payload.size() > frame_layout::kMaxPayload)
        return failure(Delivery::NotDelivered, "The message text is longer than " +
                                                   std::to_string(frame_layout::kMaxPayload) +
                                                   " bytes");
    std::string error;
    const int fd = connectTo(socketPath, error);
    if (fd < 0) return failure(Delivery::NotDelivered, "Cannot reach the window: " + error);
    THandOverReply reply =
        writeAll(fd, frame_layout::Encode(kind, true, wParam, payload))
            ? awaitReply(fd)
            : failure(Delivery::NotDelivered, "Cannot write to the window: " + systemError());
    ::close(fd);
    return reply;
}
