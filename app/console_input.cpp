#include "app/console_input.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <poll.h>
#include <unistd.h>

namespace dass42 {

ConsoleInput::ConsoleInput(int fd) : descriptor(fd)
{
    setg(buffer.data(), buffer.data(), buffer.data());
}

ConsoleInput::int_type ConsoleInput::underflow()
{
    while (failure == 0) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got > 0) {
            setg(buffer.data(), buffer.data(), buffer.data() + got);
            return traits_type::to_int_type(buffer.front());
        }
        if (got == 0) {
            return traits_type::eof();
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Left non-blocking by another program sharing the descriptor:
            // answers still on their way are waited for, not taken as the end.
            pollfd ready{descriptor, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                failure = errno;
            }
        } else if (errno != EINTR) {
            failure = errno;
        }
    }
    // Thrown, the failure makes the stream bad rather than merely ended,
    // which tells a read error from the end of input.
    throw std::system_error(failure, std::generic_category(), "read");
}

std::string read_failure(const std::istream& in)
{
    const auto* console = dynamic_cast<const ConsoleInput*>(in.rdbuf());
    return std::strerror(console != nullptr && console->failure != 0 ? console->failure : EIO);
}

} // namespace dass42
