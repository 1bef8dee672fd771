/*
 * Reads and writes a system file handle in blocks, either straight into a string or behind the
 * standard stream buffers. Input refills its array when the reader has used it up; output collects
 * bytes until the array is full, or until a flush, close or destruction drains it. Both classes
 * keep their first failure and then read or write the handle no more.
 */
#include "platform/streams.hpp"

#include <utility>

namespace dass42 {

std::error_code read_up_to(FileHandle file, std::string& into, std::size_t most)
{
    const std::size_t start = into.size();
    into.resize(start + most);
    std::size_t filled = start;
    while (filled < into.size()) {
        const ReadSome got = read_some(file, {into.data() + filled, into.size() - filled});
        // What arrived before the end or the error is kept: with 3 bytes already in into, most at
        // 10 and 4 read, it is cut to 7.
        if (got.error || got.size == 0) {
            into.resize(filled);
            return got.error;
        }
        filled += got.size;
    }
    return {};
}

DescriptorInput::DescriptorInput(FileHandle file) : descriptor(file)
{
    setg(buffer.data(), buffer.data(), buffer.data());
}

DescriptorInput::int_type DescriptorInput::underflow()
{
    // Once a read has failed, the input has ended: nothing read after a
    // failure could be trusted to follow what came before it.
    if (failure) {
        return traits_type::eof();
    }
    const ReadSome got = read_some(descriptor, buffer);
    failure = got.error;
    if (failure || got.size == 0) {
        return traits_type::eof();
    }
    setg(buffer.data(), buffer.data(), buffer.data() + got.size);
    return traits_type::to_int_type(buffer.front());
}

DescriptorOutput::DescriptorOutput(FileHandle file) : descriptor(file)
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
    if (descriptor == no_file) {
        return;
    }
    // The handle is given up before the result is known, so a second call never closes it again,
    // even if this close failed.
    const std::error_code closing = close_file(std::exchange(descriptor, no_file));
    if (!failure) {
        failure = closing;
    }
}

bool DescriptorOutput::drain()
{
    if (!failure && pptr() != pbase()) {
        failure = descriptor == no_file ? std::make_error_code(std::errc::bad_file_descriptor)
                                        : write_all(descriptor, {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    }
    // Emptied on failure too, which drops the pending bytes.
    setp(buffer.data(), buffer.data() + buffer.size());
    return !failure;
}

} // namespace dass42
