/*
 * Refills a stream's buffer one read at a time, keeping the first error.
 */
#include "posix/descriptor_input.hpp"

#include "posix/descriptor.hpp"

namespace dass42 {

DescriptorInput::DescriptorInput(int fd) : descriptor(fd)
{
    // Three equal pointers leave nothing to take, so the first extraction calls underflow.
    setg(buffer.data(), buffer.data(), buffer.data());
}

DescriptorInput::int_type DescriptorInput::underflow()
{
    if (!failure) {
        const ReadSome got = read_some(descriptor, buffer);
        failure = got.error;
        if (!failure) {
            if (got.size == 0) {
                return traits_type::eof();
            }
            setg(buffer.data(), buffer.data(), buffer.data() + got.size);
            return traits_type::to_int_type(buffer.front());
        }
    }
    // A kept failure skips the read above, so later calls throw it again.
    throw std::system_error(failure, "read");
}

} // namespace dass42
