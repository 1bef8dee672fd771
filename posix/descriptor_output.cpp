/*
 * Collects characters in a fixed buffer that overflow, sync, close and the destructor empty
 * through drain, where the first write error sticks.
 */
#include "posix/descriptor_output.hpp"

#include <string_view>
#include <utility>

#include <unistd.h>

#include "posix/descriptor.hpp"

namespace dass42 {

DescriptorOutput::DescriptorOutput(int fd) : descriptor(fd)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

DescriptorOutput::~DescriptorOutput()
{
    drain();
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c)
{
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorOutput::sync()
{
    return drain() ? 0 : -1;
}

void DescriptorOutput::close()
{
    drain();
    // The descriptor is -1 before the result is known, so a second close() does not close it
    // again; an earlier write error is kept over this one.
    if (descriptor >= 0 && ::close(std::exchange(descriptor, -1)) != 0 && !failure) {
        failure = last_error();
    }
}

bool DescriptorOutput::drain()
{
    if (!failure && pptr() != pbase()) {
        failure = descriptor < 0 ? std::make_error_code(std::errc::bad_file_descriptor)
                                 : write_all(descriptor, {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    }
    // Reset even after a failure, so unwritten characters are dropped, not retried.
    setp(buffer.data(), buffer.data() + buffer.size());
    return !failure;
}

} // namespace dass42
