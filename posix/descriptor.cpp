#include "posix/descriptor.hpp"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace dass42 {

namespace {

bool would_block()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

} // namespace

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

std::error_code wait_until_ready(int fd, short events)
{
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            return last_error();
        }
    }
    return {};
}

std::error_code write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0) {
            return std::make_error_code(std::errc::io_error);
        } else if (would_block()) {
            if (const std::error_code error = wait_until_ready(fd, POLLOUT)) {
                return error;
            }
        } else if (errno != EINTR) {
            return last_error();
        }
    }
    return {};
}

ReadSome read_some(int fd, std::span<char> buffer)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got >= 0) {
            return {.size = static_cast<std::size_t>(got), .error = {}};
        }
        if (would_block()) {
            if (const std::error_code error = wait_until_ready(fd, POLLIN)) {
                return {.size = 0, .error = error};
            }
        } else if (errno != EINTR) {
            return {.size = 0, .error = last_error()};
        }
    }
}

} // namespace dass42
