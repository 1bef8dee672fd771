#include "posix/stream_error.hpp"

namespace dass42 {

namespace {

// Each kind of buffer has a slot of its own in every stream, so what is
// read back from a slot is always of the type that was put there.
template <typename Buffer>
int slot_of()
{
    static const int slot = std::ios_base::xalloc();
    return slot;
}

template <typename Buffer>
void attach_buffer(std::ios& stream, Buffer& buffer)
{
    stream.rdbuf(&buffer);
    stream.pword(slot_of<Buffer>()) = &buffer;
}

template <typename Buffer>
std::error_code reason_of(std::ios& stream)
{
    const auto* buffer = static_cast<const Buffer*>(stream.pword(slot_of<Buffer>()));
    return buffer != nullptr ? buffer->error() : std::error_code{};
}

} // namespace

void attach(std::ios& stream, DescriptorInput& buffer)
{
    attach_buffer(stream, buffer);
}

void attach(std::ios& stream, DescriptorOutput& buffer)
{
    attach_buffer(stream, buffer);
}

std::error_code stream_error(std::ios& stream)
{
    if (const std::error_code reason = reason_of<DescriptorInput>(stream)) {
        return reason;
    }
    if (const std::error_code reason = reason_of<DescriptorOutput>(stream)) {
        return reason;
    }
    return stream ? std::error_code{} : std::make_error_code(std::errc::io_error);
}

} // namespace dass42
