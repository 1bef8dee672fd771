#include "posix/temporary_file.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/events.hpp"
#include "platform/system.hpp"
#include "platform/temporary_name.hpp"
#include "posix/removal_on_signal.hpp"

namespace dass42 {

namespace {

// Read and written by the owner alone, less what the umask takes away,
// as mkstemp creates a file.
constexpr mode_t private_mode = S_IRUSR | S_IWUSR;

FileKind kind_of(mode_t mode)
{
    if (S_ISREG(mode)) {
        return FileKind::regular;
    }
    if (S_ISDIR(mode)) {
        return FileKind::directory;
    }
    return S_ISLNK(mode) ? FileKind::symbolic_link : FileKind::other;
}

} // namespace

Places places_of(const std::filesystem::path& target, LinkAtTarget link)
{
    return {.target = target.string(),
            .directory = target.has_parent_path() ? target.parent_path().string() : ".",
            .link = link};
}

TempFile::~TempFile()
{
    if (fd >= 0) {
        ::close(fd);
    }
}

std::error_code open_named(TempFile& file, const Places& places)
{
    std::error_code error;
    const Tried tried = try_temporary_names(places.target, [&](const std::filesystem::path& name) {
        file.name = name.string();
        file.fd = ::open(file.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, private_mode);
        if (file.fd >= 0) {
            return Tried::made;
        }
        error = last_error();
        return errno == EEXIST ? Tried::taken : Tried::failed;
    });
    if (tried != Tried::made) {
        file.name.clear();
        return error;
    }
    return {};
}

std::error_code open_named_removed_on_signals(TempFile& file, const Places& places)
{
    // Held before the hold under which the file is made, so that the
    // hold's end keeps them held.
    if (const std::error_code error = hold_reserved_signals()) {
        return error;
    }
    std::error_code error;
    {
        const EventHold held;
        if (held.error) {
            error = held.error;
        } else if (!(error = open_named(file, places))) {
            file.removal = remove_on_ending_signals(file.name);
        }
    }
    if (error) {
        restore_ending_signals();
    }
    return error;
}

std::error_code finish(const TempFile& file, const EarlierFile& earlier)
{
    lend_access(file.fd, earlier);
    return flush_to_disk(file.fd);
}

std::error_code refused_now(const Places& places)
{
    struct stat info {};
    if (::lstat(places.target.c_str(), &info) != 0) {
        return {};
    }
    return refusal_of(kind_of(info.st_mode), places.link);
}

Replacement failed(TempFile& file, std::error_code error)
{
    Replacement replacement{.in_place = false, .error = error, .leftover = {}};
    if (!file.name.empty() && ::unlink(file.name.c_str()) != 0 && errno != ENOENT) {
        replacement.leftover = std::move(file.name);
    }
    file.name.clear();
    return replacement;
}

// A directory the runner may write but not read (a drop-box) cannot be
// opened to be flushed, and file systems that cannot flush a directory
// say so with EINVAL; nothing more can be done in either case. Any other
// failure is one, the directory gone since the rename included.
std::error_code flush_directory(const Places& places)
{
    const int fd = ::open(places.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno == EACCES ? std::error_code{} : last_error();
    }
    std::error_code error;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        error = last_error();
    }
    ::close(fd);
    return error;
}

Replacement put_in_place(TempFile& file, const Places& places)
{
    if (::close(std::exchange(file.fd, -1)) != 0) {
        return failed(file, last_error());
    }
    if (const std::error_code refusal = refused_now(places)) {
        return failed(file, refusal);
    }
    if (::rename(file.name.c_str(), places.target.c_str()) != 0) {
        return failed(file, last_error());
    }
    file.name.clear();
    return {.in_place = true, .error = flush_directory(places), .leftover = {}};
}

} // namespace dass42
