/*
 * Blocks in poll, without a time limit, until the descriptor is ready, starting again after an
 * interrupting signal. A hang-up or error also ends the wait.
 */
#include "posix/wait_until_ready.hpp"

#include <cerrno>

#include <poll.h>

#include "platform/system.hpp"

namespace dass42 {

std::error_code wait_until_ready(int fd, Readiness readiness)
{
    pollfd ready{fd, static_cast<short>(readiness == Readiness::readable ? POLLIN : POLLOUT), 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            return last_error();
        }
    }
    return {};
}

} // namespace dass42
