#include "posix/temporary_file.hpp"

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system.hpp"
#include "platform/temporary_name.hpp"
#include "posix/earlier_file.hpp"

// The new file on Linux: an unnamed file (O_TMPFILE), named through
// /proc/self/fd at the last moment. Where the directory can hold none, or
// /proc is missing, a temporary named from the start instead, removed by
// a handler if a signal ends the run while it is written.

namespace dass42 {

namespace {

// The name the kernel gives an open descriptor, through which an unnamed
// file can be linked into a directory.
std::string proc_path(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file in the target's directory, or -1 where the file system
// or the kernel has none, or /proc is missing (as in a bare chroot), so
// that it could never be given a name. Open to read as well, so that its
// content can be copied to a named temporary if it cannot be named.
int open_unnamed(const Places& places)
{
    const int fd = ::open(places.directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 && ::access(proc_path(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Links the unnamed file, known to /proc as `self`, to `name`.
std::error_code link_unnamed(const std::string& self, const std::string& name)
{
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return last_error();
    }
    return {};
}

// Gives the unnamed file a temporary name beside the target, another at
// each try while the one tried is taken.
std::error_code name_unnamed(TempFile& file, const Places& places)
{
    std::error_code error;
    const Tried tried = try_temporary_names(places.target, [&](const std::filesystem::path& name) {
        std::string candidate = name.string();
        error = link_unnamed(file.self, candidate);
        if (!error) {
            file.name = std::move(candidate);
            return Tried::made;
        }
        return error == std::errc::file_exists ? Tried::taken : Tried::failed;
    });
    return tried == Tried::made ? std::error_code{} : error;
}

// Copies what the unnamed file `from` holds into the named file `to`,
// through a buffer of its own: nothing is allocated once `to` exists.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::error_code copy_content(int from, int to)
{
    std::array<char, file_buffer_size> buffer{};
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return last_error();
        }
        if (got == 0) {
            return {};
        }
        if (const std::error_code error = write_all(to, {buffer.data(), static_cast<std::size_t>(got)})) {
            return error;
        }
        offset += got;
    }
}

// Where the unnamed file cannot be given a name (a file system that
// allows no links, a security module), its content goes to a named
// temporary instead, which then takes the target's place. Every event is
// held all the while, by the commit.
Replacement commit_through_named(TempFile& unnamed, const Places& places, const EarlierFile& earlier)
{
    TempFile file;
    if (const std::error_code error = open_named(file, places)) {
        return {.in_place = false, .error = error, .leftover = {}};
    }
    if (const std::error_code error = copy_content(unnamed.fd, file.fd)) {
        return failed(file, error);
    }
    if (const std::error_code error = finish(file, earlier)) {
        return failed(file, error);
    }
    return put_in_place(file, places);
}

// Names the unnamed file at the last moment. Where nothing stands, it
// takes the result's own name at once; a name that turns out to be taken
// after all is left alone, and a temporary name is given instead, which
// is renamed at once: only a run killed between the two leaves the file
// under its temporary name.
Replacement commit_unnamed(TempFile& file, const Places& places, const EarlierFile& earlier)
{
    if (!earlier.exists) {
        const std::error_code error = link_unnamed(file.self, places.target);
        if (!error) {
            file.name = places.target;
            if (::close(std::exchange(file.fd, -1)) != 0) {
                return failed(file, last_error());
            }
            file.name.clear();
            return {.in_place = true, .error = flush_directory(places), .leftover = {}};
        }
        if (error != std::errc::file_exists) {
            return commit_through_named(file, places, earlier);
        }
    }
    if (const std::error_code error = name_unnamed(file, places)) {
        if (error == std::errc::file_exists) {
            return failed(file, error);
        }
        return commit_through_named(file, places, earlier);
    }
    return put_in_place(file, places);
}

} // namespace

std::error_code make_new_file(TempFile& file, const Places& places)
{
    file.fd = open_unnamed(places);
    if (file.fd >= 0) {
        file.self = proc_path(file.fd);
        return {};
    }
    return open_named_removed_on_signals(file, places);
}

Replacement name_new_file(TempFile& file, const Places& places, const EarlierFile& earlier)
{
    return file.self.empty() ? put_in_place(file, places) : commit_unnamed(file, places, earlier);
}

} // namespace dass42
