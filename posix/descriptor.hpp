#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <system_error>

namespace dass42 {

// The error the last failed system call left in errno.
std::error_code last_error();

// Waits until fd is ready for `events` (POLLIN, POLLOUT): a descriptor
// left non-blocking by another program is waited on, not taken as broken.
std::error_code wait_until_ready(int fd, short events);

// Writes all of bytes, retrying interrupted and short writes and waiting
// out a full non-blocking descriptor.
std::error_code write_all(int fd, std::string_view bytes);

struct ReadSome {
    std::size_t size = 0; // 0 at end of file
    std::error_code error;
};

// Reads what has arrived, up to buffer.size() bytes, waiting for at least
// one byte or the end of file on a non-blocking descriptor too.
ReadSome read_some(int fd, std::span<char> buffer);

} // namespace dass42
