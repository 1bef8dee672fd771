/*
 * Blocks in select, without a time limit, until the descriptor can be read or written, starting
 * again after a signal.
 */
#include "posix/wait_until_ready.hpp"

#include <cerrno>

#include <sys/select.h>

#include "platform/system.hpp"

namespace dass42 {

std::error_code wait_until_ready(int fd, Readiness readiness)
{
    // An fd_set has room only for descriptors below FD_SETSIZE; FD_SET on a larger one would write
    // outside it.
    if (fd >= FD_SETSIZE) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    fd_set* const reading = readiness == Readiness::readable ? &ready : nullptr;
    fd_set* const writing = readiness == Readiness::readable ? nullptr : &ready;
    while (::select(fd + 1, reading, writing, nullptr, nullptr) < 0) {
        if (errno != EINTR) {
            return last_error();
        }
        // A failed select leaves the set's contents unspecified.
        FD_ZERO(&ready);
        FD_SET(fd, &ready);
    }
    return {};
}

} // namespace dass42
