/*
 * Moves bytes between platform file handles and memory. Input refills its buffer when underflow
 * finds it spent; output gathers bytes until overflow, sync, close or the destructor sends them
 * through drain, the one place that writes. Each buffer holds on to its first failure and makes no
 * further read or write after it.
 */
#include "skeleton/streams.hpp"

#include <utility>

namespace dass42 {

std::error_code read_up_to(FileHandle file, std::string& into, std::size_t most)
{
    const std::size_t start = into.size();
    into.resize(start + most);
    std::size_t filled = start;
    while (filled < into.size()) {
        const ReadSome got = read_some(file, {into.data() + filled, into.size() - filled});
        if (got.error || got.size == 0) {
            // Cuts off the unfilled tail: with 3 bytes held, `most` 10 and 4 read, 13 shrinks to
            // 7. Bytes read before an error stay.
            into.resize(filled);
            return got.error;
        }
        filled += got.size;
    }
    return {};
}

FileInput::FileInput(FileHandle opened) : file(opened)
{
    setg(buffer.data(), buffer.data(), buffer.data());
}

FileInput::int_type FileInput::underflow()
{
    // Once a read has failed, the input has ended: nothing read after a
    // failure could be trusted to follow what came before it.
    if (failure) {
        return traits_type::eof();
    }
    const ReadSome got = read_some(file, buffer);
    failure = got.error;
    if (failure || got.size == 0) {
        return traits_type::eof();
    }
    setg(buffer.data(), buffer.data(), buffer.data() + got.size);
    return traits_type::to_int_type(buffer.front());
}

FileOutput::FileOutput(FileHandle opened) : file(opened)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

FileOutput::~FileOutput()
{
    // Does not close the handle, and an error met here can no longer be asked for.
    drain();
}

FileOutput::int_type FileOutput::overflow(int_type c)
{
    if (!drain()) {
        return traits_type::eof();
    }
    // The drained buffer has room for c; eof asks only for the flush.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FileOutput::sync()
{
    return drain() ? 0 : -1;
}

void FileOutput::close()
{
    drain();
    if (file == no_file) {
        return;
    }
    const std::error_code closing = close_file(std::exchange(file, no_file));
    // An earlier write error outranks the close's.
    if (!failure) {
        failure = closing;
    }
}

bool FileOutput::drain()
{
    if (!failure && pptr() != pbase()) {
        failure = file == no_file ? std::make_error_code(std::errc::bad_file_descriptor)
                                  : write_all(file, {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    }
    // Emptied after a failure too, so unwritten bytes are dropped, not retried.
    setp(buffer.data(), buffer.data() + buffer.size());
    return !failure;
}

} // namespace dass42
