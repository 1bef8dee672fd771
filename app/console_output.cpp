/*
 * Collects characters in a fixed buffer and writes them to the descriptor when it fills, on a
 * flush and at destruction. All three go through drain, which keeps the first error in failure;
 * once that is set, nothing more is written.
 */
#include "app/console_output.hpp"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace dass42 {

ConsoleOutput::ConsoleOutput(int fd) : descriptor(fd)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

ConsoleOutput::~ConsoleOutput()
{
    drain();
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c)
{
    // Draining empties the buffer, which makes room for c.
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // A plain flush passes eof, which returned unchanged would read as failure.
    return traits_type::not_eof(c);
}

int ConsoleOutput::sync()
{
    return drain() ? 0 : -1;
}

bool ConsoleOutput::drain()
{
    const char* next = pbase();
    // A write may take only part: of 100 bytes, 60 taken leaves 40 for the next pass.
    while (failure == 0 && next < pptr()) {
        const ssize_t written = ::write(descriptor, next, static_cast<std::size_t>(pptr() - next));
        if (written > 0) {
            next += written;
        } else if (written == 0) {
            // A zero return sets no errno, so a code is supplied to end the loop.
            failure = EIO;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A non-blocking descriptor that is full for now, not broken.
            pollfd ready{descriptor, POLLOUT, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                failure = errno;
            }
        } else if (errno != EINTR) {
            failure = errno;
        }
    }
    // After a failure this discards the unwritten bytes.
    setp(buffer.data(), buffer.data() + buffer.size());
    return failure == 0;
}

} // namespace dass42
