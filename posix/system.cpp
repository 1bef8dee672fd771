/*
 * Puts the platform layer's input, output, file queries, process settings and clock on top of
 * POSIX calls. Reading and writing share one policy: an interrupted call is repeated, one that
 * would block waits in wait_until_ready and is then tried again, and any other failure ends the
 * loop. Failures travel through errno, which has to be turned into an error code before another
 * call overwrites it. Queries about files answer with an empty or default value instead of a
 * reason.
 */
#include "platform/system.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <span>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/wait_until_ready.hpp"

namespace dass42 {

namespace {

bool would_block()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

} // namespace

// Returns after the first read that succeeds, so the size may be less than the buffer holds. For a
// buffer that is not empty, size 0 without an error means the end of the input.
ReadSome read_some(FileHandle file, std::span<char> buffer)
{
    const auto fd = static_cast<int>(file);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got >= 0) {
            return {.size = static_cast<std::size_t>(got), .error = {}};
        }
        if (would_block()) {
            if (const std::error_code error = wait_until_ready(fd, Readiness::readable)) {
                return {.size = 0, .error = error};
            }
        } else if (errno != EINTR) {
            return {.size = 0, .error = last_error()};
        }
    }
}

// The generic category lets callers compare the result with std::errc values, as EEXIST with
// file_exists.
std::error_code last_error()
{
    return {errno, std::generic_category()};
}

void open_standard_streams()
{
    // Each closed one is the lowest free descriptor as it is reached, so
    // the null device opens in its place; standard output is opened to
    // read, so that a write to it fails as it would have.
    constexpr std::array<int, 3> modes{O_RDONLY, O_RDONLY, O_WRONLY};
    // Upward order matters: with 0 and 2 closed, the first open gets 0 and the next gets 2.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            static_cast<void>(::open("/dev/null", modes.at(static_cast<std::size_t>(fd)) | O_NOCTTY));
        }
    }
}

// With these signals ignored, a write to a broken pipe or past the file size limit fails with
// EPIPE or EFBIG, which write_all returns, instead of ending the run.
void survive_failed_writes()
{
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

std::optional<std::vector<std::string>> program_arguments(int argc, char** argv)
{
    // Skips the program's name; when argc is 0 both ends are argv, and the list is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::filesystem::path path_from_utf8(std::string_view name)
{
    return std::string(name);
}

FileHandle standard_input()
{
    return STDIN_FILENO;
}

FileHandle standard_output()
{
    return STDOUT_FILENO;
}

FileHandle standard_error()
{
    return STDERR_FILENO;
}

std::error_code close_file(FileHandle file)
{
    return ::close(static_cast<int>(file)) == 0 ? std::error_code{} : last_error();
}

// A short write advances the view: if 4 of 10 bytes go out, the next round offers the other 6.
// After an error, part of the bytes may already have been written.
std::error_code write_all(FileHandle file, std::string_view bytes)
{
    const auto fd = static_cast<int>(file);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written == 0) {
            // No progress and no errno to report: an error here keeps the loop from spinning.
            return std::make_error_code(std::errc::io_error);
        } else if (would_block()) {
            if (const std::error_code error = wait_until_ready(fd, Readiness::writable)) {
                return error;
            }
        } else if (errno != EINTR) {
            return last_error();
        }
    }
    return {};
}

namespace {

// Inode numbers are unique only within one device, so both are needed to tell files apart.
FileId id_of(const struct stat& info)
{
    return {.device = static_cast<std::uint64_t>(info.st_dev), .inode = static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace

std::optional<FileId> file_id(const std::filesystem::path& path)
{
    // stat follows symbolic links, so a link and the file it leads to get the same id.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return id_of(info);
}

std::optional<FileId> file_id(FileHandle file)
{
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) {
        return std::nullopt;
    }
    return id_of(info);
}

StandingFile what_stands_at(const std::filesystem::path& path)
{
    struct stat info {};
    // lstat looks at a link itself, not its target. Any failure, not just absence, gives the
    // default answer.
    if (::lstat(path.c_str(), &info) != 0) {
        return {};
    }
    if (S_ISREG(info.st_mode)) {
        return {.kind = FileKind::regular, .link_target = {}};
    }
    if (S_ISDIR(info.st_mode)) {
        return {.kind = FileKind::directory, .link_target = {}};
    }
    if (!S_ISLNK(info.st_mode)) {
        return {.kind = FileKind::other, .link_target = {}};
    }
    std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
    const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
    // readlink adds no terminator, so its count sets the length; if it fails, the kind is still a
    // link, with an empty target.
    target.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return {.kind = FileKind::symbolic_link, .link_target = std::move(target)};
}

bool shell_expands_wildcards()
{
    return true;
}

bool backslash_separates_names()
{
    return false;
}

std::uint64_t process_number()
{
    return static_cast<std::uint64_t>(::getpid());
}

Opened open_to_read(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; read_some waits for the
    // data later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {.file = no_file, .error = last_error()};
    }
    // The caller closes what it was given.
    // cppcheck-suppress resourceLeak
    return {.file = fd, .error = {}};
}

Moment moment_now()
{
    return static_cast<Moment>(std::time(nullptr));
}

// Only a file's own time: a pipe's or a terminal's says when it was made.
std::optional<Moment> modified_at(FileHandle file)
{
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<Moment>(info.st_mtime);
}

LocalClock local_clock(Moment moment)
{
    const auto seconds = static_cast<std::time_t>(moment);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    constexpr int first_year = 1900;
    constexpr long seconds_a_minute = 60;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1. The offset is in
    // seconds east of UTC: 19800 gives 330 minutes.
    return {.year = local.tm_year + first_year,
            .month = local.tm_mon + 1,
            .day = local.tm_mday,
            .hour = local.tm_hour,
            .minute = local.tm_min,
            .second = local.tm_sec,
            .utc_offset_minutes = static_cast<int>(local.tm_gmtoff / seconds_a_minute)};
}

} // namespace dass42
