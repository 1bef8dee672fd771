/*
 * Reads and writes POSIX descriptors that may be non-blocking, and opens and identifies files.
 * read_some and write_all share one retry rule: an interrupted call is repeated, one that would
 * block waits in poll, and another error is returned. DescriptorInput and read_up_to read through
 * the first, DescriptorOutput writes through the second. Errors come from errno, so last_error
 * must run before another call can change it.
 */
#include "posix/descriptor.hpp"

#include <cerrno>
#include <span>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dass42 {

namespace {

bool would_block()
{
    // POSIX lets these two be the same value or different ones, so both are tested.
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Waits until fd is ready for `events` (POLLIN, POLLOUT): a descriptor
// left non-blocking by another program is waited on, not taken as broken.
std::error_code wait_until_ready(int fd, short events)
{
    pollfd ready{fd, events, 0};
    // The timeout of -1 waits without limit. A hang-up or an error on fd also ends the wait, and
    // the read or write tried next then meets it.
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            return last_error();
        }
    }
    return {};
}

struct ReadSome {
    std::size_t size = 0; // 0 at end of file
    std::error_code error;
};

// Reads what has arrived, up to buffer.size() bytes, waiting for at least
// one byte or the end of file on a non-blocking descriptor too.
ReadSome read_some(int fd, std::span<char> buffer)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got >= 0) {
            return {.size = static_cast<std::size_t>(got), .error = {}};
        }
        if (would_block()) {
            if (const std::error_code error = wait_until_ready(fd, POLLIN)) {
                return {.size = 0, .error = error};
            }
        } else if (errno != EINTR) {
            return {.size = 0, .error = last_error()};
        }
    }
}

} // namespace

std::error_code last_error()
{
    // The generic category lets the value compare equal to std::errc constants.
    return {errno, std::generic_category()};
}

std::error_code write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0) {
            // A write that takes nothing leaves bytes as it was, so going round again could loop
            // forever.
            return std::make_error_code(std::errc::io_error);
        } else if (would_block()) {
            if (const std::error_code error = wait_until_ready(fd, POLLOUT)) {
                return error;
            }
        } else if (errno != EINTR) {
            return last_error();
        }
    }
    return {};
}

namespace {

FileId id_of(const struct stat& info)
{
    return {.device = static_cast<std::uint64_t>(info.st_dev), .inode = static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

std::optional<FileId> file_id(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return id_of(info);
}

std::optional<FileId> file_id(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::nullopt;
    }
    return id_of(info);
}

// True also where lstat fails for a reason other than absence, such as a folder that may not be
// searched. lstat looks at a link itself, so a symbolic link gives false even if it leads to a
// regular file.
bool regular_or_absent(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

Opened open_to_read(const std::filesystem::path& path)
{
    // O_NONBLOCK stays set on the descriptor, so a read from it can give EAGAIN, which read_some
    // waits out. O_CLOEXEC keeps the descriptor from passing to a program started by exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {.fd = -1, .error = last_error()};
    }
    // The caller closes what it was given.
    // cppcheck-suppress resourceLeak
    return {.fd = fd, .error = {}};
}

std::error_code read_up_to(int fd, std::string& into, std::size_t most)
{
    const std::size_t start = into.size();
    into.resize(start + most);
    std::size_t filled = start;
    while (filled < into.size()) {
        const ReadSome got = read_some(fd, {into.data() + filled, into.size() - filled});
        if (got.error || got.size == 0) {
            into.resize(filled);
            return got.error;
        }
        filled += got.size;
    }
    return {};
}

DescriptorInput::DescriptorInput(int fd) : descriptor(fd)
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

DescriptorOutput::DescriptorOutput(int fd) : descriptor(fd)
{
    setp(buffer.data(), buffer.data() + buffer.size());
}

// A failure here goes unseen and the descriptor stays open; call close() first to learn of one.
DescriptorOutput::~DescriptorOutput()
{
    drain();
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c)
{
    if (!drain()) {
        return traits_type::eof();
    }
    // With eof there is no character to store and the call only flushes. Otherwise the drain above
    // has just made room for it.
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
    // The test of failure comes last so that the descriptor is closed even after a failed write.
    // The exchange clears the member before the result is known, so it is never closed twice.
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
    setp(buffer.data(), buffer.data() + buffer.size());
    return !failure;
}

} // namespace dass42
