#include "platform/new_file.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <sys/acl.h>
#else
#include <sys/xattr.h>
#endif

#include "platform/events.hpp"
#include "platform/replace_file.hpp"
#include "platform/system.hpp"
#include "posix/access.hpp"

// The new file. On Linux, an unnamed file (O_TMPFILE) named through
// /proc/self/fd, and the access control list as its extended attribute.
// The portable build (DASS42_PORTABLE_POSIX: macOS, and Linux where asked
// for, so that it is tested here) has no unnamed file: a temporary is
// named from the start, and removed by a handler if a signal ends the run
// while it is written. macOS keeps its access control list through
// acl(3), and flushes to the disk itself with F_FULLFSYNC.

namespace dass42 {

namespace {

// The names a save works with, made before any file exists: from then on
// the save allocates nothing where running out of memory could leave a
// file behind or fail a save that is done.
struct Places {
    std::string target;
    std::string directory;
};

Places places_of(const std::filesystem::path& target)
{
    return {.target = target.string(), .directory = target.has_parent_path() ? target.parent_path().string() : "."};
}

// ---- Access lent by the runner's own earlier file ----------------------

#ifndef __APPLE__
// Where Linux keeps a file's POSIX access ACL; copying its bytes copies
// the ACL without a library to parse it.
constexpr const char* acl_attribute = "system.posix_acl_access";
#endif

#ifdef __APPLE__
struct FreeAcl {
    void operator()(void* acl) const noexcept { ::acl_free(acl); }
};
using OwnedAcl = std::unique_ptr<std::remove_pointer_t<acl_t>, FreeAcl>;
#endif

// What stands at the target's name before the save.
struct EarlierFile {
    bool exists = false; // something does, or may: only a sure absence counts as none
    bool lends = false;  // it is the runner's own regular file, whose access the new file takes
    struct stat info {};
#ifdef __APPLE__
    // Made before the new file exists, so that lending allocates as
    // little as it can once it does: the earlier file's ACL, and an empty
    // one to clear what the folder would hand down.
    OwnedAcl acl;
    OwnedAcl empty_acl{::acl_init(0)};
#else
    std::string acl; // empty when it has none
#endif
    bool acl_known = true; // false when there may be one that could not be read
};

bool has_acl(const EarlierFile& earlier)
{
#ifdef __APPLE__
    return earlier.acl != nullptr || !earlier.acl_known;
#else
    return !earlier.acl.empty() || !earlier.acl_known;
#endif
}

bool runners_own(const struct stat& info)
{
    return lends_access(info.st_mode, info.st_uid, ::geteuid());
}

#ifdef __APPLE__
// macOS's extended ACL, read through fd or through the name when fd is
// -1; none is ENOENT.
void read_acl(EarlierFile& earlier, int fd, const std::filesystem::path& target)
{
    earlier.acl.reset(fd >= 0 ? ::acl_get_fd_np(fd, ACL_TYPE_EXTENDED)
                              : ::acl_get_link_np(target.c_str(), ACL_TYPE_EXTENDED));
    if (earlier.acl == nullptr) {
        earlier.acl_known = errno == ENOENT || errno == EOPNOTSUPP;
    }
}

bool set_earlier_acl(int fd, const EarlierFile& earlier)
{
    return ::acl_set_fd_np(fd, earlier.acl.get(), ACL_TYPE_EXTENDED) == 0;
}

bool clear_other_acl(int fd, const EarlierFile& earlier)
{
    return earlier.empty_acl != nullptr &&
           (::acl_set_fd_np(fd, earlier.empty_acl.get(), ACL_TYPE_EXTENDED) == 0 || errno == EOPNOTSUPP);
}
#else
// Reads the ACL through fd, or through the name when fd is -1.
void read_acl(EarlierFile& earlier, int fd, const std::filesystem::path& target)
{
    const auto get = [&](char* value, std::size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, acl_attribute, value, size)
                       : ::lgetxattr(target.c_str(), acl_attribute, value, size);
    };
    const ssize_t size = get(nullptr, 0);
    if (size < 0) {
        earlier.acl_known = errno == ENODATA || errno == EOPNOTSUPP;
        return;
    }
    earlier.acl.resize(static_cast<std::size_t>(size));
    const ssize_t got = get(earlier.acl.data(), earlier.acl.size());
    earlier.acl_known = got == size;
    if (!earlier.acl_known) {
        earlier.acl.clear();
    }
}

bool set_earlier_acl(int fd, const EarlierFile& earlier)
{
    return ::fsetxattr(fd, acl_attribute, earlier.acl.data(), earlier.acl.size(), 0) == 0;
}

bool clear_other_acl(int fd, const EarlierFile& /*earlier*/)
{
    return ::fremovexattr(fd, acl_attribute) == 0 || errno == ENODATA || errno == EOPNOTSUPP;
}
#endif

// What stands at target. The runner's own regular file is looked at
// through a descriptor, so that everything read comes from the one file
// that was found to be the runner's; a file the runner may not read is
// looked at by name.
EarlierFile look_at_earlier(const std::filesystem::path& target)
{
    EarlierFile earlier;
    // Looked at before it is opened: opening a device or a FIFO someone
    // put at the name could have effects of its own.
    if (::lstat(target.c_str(), &earlier.info) != 0) {
        earlier.exists = errno != ENOENT;
        return earlier;
    }
    earlier.exists = true;
    if (!runners_own(earlier.info)) {
        return earlier;
    }
    const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read_acl(earlier, -1, target);
        earlier.lends = true;
        return earlier;
    }
    const dev_t device = earlier.info.st_dev;
    const ino_t inode = earlier.info.st_ino;
    earlier.lends = ::fstat(fd, &earlier.info) == 0 && runners_own(earlier.info) && earlier.info.st_dev == device &&
                    earlier.info.st_ino == inode;
    if (earlier.lends) {
        read_acl(earlier, fd, target);
    }
    ::close(fd);
    return earlier;
}

// Gives the new file at fd the access of the file it is to replace, when
// that file is the runner's own: its permission bits, its group where the
// runner may set it, and its access control list, exactly, or none where
// it had none. A file of anyone else's, a symbolic link or nothing at all
// lends nothing, and the new file stays as it was created. Best effort:
// what cannot be set is left, and the file is never left open to anyone
// the earlier one was not.
void lend_access(int fd, const EarlierFile& earlier)
{
    if (!earlier.lends) {
        return;
    }
    // The group first, as changing it can clear permission bits.
    Lending lending{.earlier_mode = earlier.info.st_mode,
                    .has_acl = has_acl(earlier),
                    .acl_known = earlier.acl_known,
                    .group_kept = ::fchown(fd, static_cast<uid_t>(-1), earlier.info.st_gid) == 0};
    if (sets_acl(lending)) {
        lending.acl_set = set_earlier_acl(fd, earlier);
    } else if (!lending.has_acl) {
        // A directory's default ACL may have given the new file one that
        // the earlier file did not have, whose mask the bits would open to
        // the users it names.
        lending.no_other_acl = clear_other_acl(fd, earlier);
    }
    // A file system that cannot store the bits leaves the file as it was
    // created, readable by the runner alone.
    if (const std::optional<mode_t> mode = lent_mode(lending)) {
        static_cast<void>(::fchmod(fd, *mode));
    }
}

// ---- The new file ------------------------------------------------------

// Read and written by the owner alone, less what the umask takes away,
// as mkstemp creates a file.
constexpr mode_t private_mode = S_IRUSR | S_IWUSR;

#ifndef DASS42_PORTABLE_POSIX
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
    const int fd = ::open(places.directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, private_mode);
    if (fd >= 0 && ::access(proc_path(fd).c_str(), F_OK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

#endif

// A file while it is made: its descriptor, open until it is closed to be
// put in place, and the name it has, if any. Whatever is still open is
// closed when it goes; a name is removed by `failed` or when the new file
// is abandoned, `failed` saying when it cannot be.
struct TempFile {
    int fd = -1;
    std::string name;
    std::string self; // the unnamed file's name under /proc, empty for a named one

    TempFile() = default;
    ~TempFile()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

// The access the file takes from the earlier one, and all of it on disk:
// before it takes the earlier file's place, or a crash could leave an
// empty file where the previous results were.
std::error_code finish(const TempFile& file, const EarlierFile& earlier)
{
    lend_access(file.fd, earlier);
#ifdef __APPLE__
    // fsync leaves the data in the disk's own cache on macOS; where the
    // file system refuses to go further, fsync is what there is.
    if (::fcntl(file.fd, F_FULLFSYNC) == 0) {
        return {};
    }
#endif
    if (::fsync(file.fd) != 0) {
        return last_error();
    }
    return {};
}

// A save that failed: the file is removed, and where its name cannot be
// (an append-only directory), the failure says where the content is.
Replacement failed(TempFile& file, std::error_code error)
{
    Replacement replacement{.in_place = false, .error = error, .leftover = {}};
    if (!file.name.empty() && ::unlink(file.name.c_str()) != 0 && errno != ENOENT) {
        replacement.leftover = std::move(file.name);
    }
    file.name.clear();
    return replacement;
}

// Makes the new name durable, so that a crash cannot bring back the
// earlier file once the save has been reported done. A directory the
// runner may write but not read (a drop-box) cannot be opened to be
// flushed, and file systems that cannot flush a directory say so with
// EINVAL; nothing more can be done in either case. Any other failure is
// one, the directory gone since the rename included.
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

// Closes the named file, checking that the close, too, went well, and
// puts it in the target's place in one step.
Replacement put_in_place(TempFile& file, const Places& places)
{
    if (::close(std::exchange(file.fd, -1)) != 0) {
        return failed(file, last_error());
    }
    if (::rename(file.name.c_str(), places.target.c_str()) != 0) {
        return failed(file, last_error());
    }
    file.name.clear();
    return {.in_place = true, .error = flush_directory(places), .leftover = {}};
}

#ifndef DASS42_PORTABLE_POSIX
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
    const std::uint64_t seed = temporary_seed();
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        std::string candidate = temporary_name(places.target, seed, attempt).string();
        const std::error_code error = link_unnamed(file.self, candidate);
        if (!error) {
            file.name = std::move(candidate);
            return {};
        }
        if (error != std::errc::file_exists) {
            return error;
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

#endif

// A temporary created under its name beside the target, so that the
// rename stays within one file system; each name is made before it is
// tried, another while the one tried is taken.
std::error_code open_named(TempFile& file, const Places& places)
{
    const std::uint64_t seed = temporary_seed();
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        file.name = temporary_name(places.target, seed, attempt).string();
        file.fd = ::open(file.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, private_mode);
        if (file.fd >= 0) {
            return {};
        }
        if (errno != EEXIST) {
            break;
        }
    }
    const std::error_code error = last_error();
    file.name.clear();
    return error;
}

#ifndef DASS42_PORTABLE_POSIX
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
// temporary instead, which then takes the target's place.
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

#endif

#ifdef DASS42_PORTABLE_POSIX
// ---- A temporary named from the start ------------------------------------

// While the temporary is written, a signal that ends the run would leave
// it behind: a handler removes its name, then ends the run as the signal
// would have. The signals are those that end a program by default and
// that a user or the system sends, not those of a fault of the program's.
constexpr std::array ending_signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGALRM,
                                    SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU};

// What the handler reads, set before it is installed: a handler may read
// only what is there already, and allocate nothing.
struct PendingTemporary {
    std::array<char, PATH_MAX> name{};
    volatile std::sig_atomic_t named = 0;
    std::array<struct sigaction, ending_signals.size()> previous{};
    std::array<bool, ending_signals.size()> handled{};
};
PendingTemporary pending; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): a handler's

extern "C" void remove_temporary_and_end(int signal)
{
    if (pending.named != 0) {
        ::unlink(pending.name.data());
    }
    // The handler was reset to the default as it ran, and the signal is
    // not blocked in it: raised again, it ends the run.
    ::raise(signal);
}

// Called with every event held, so that no signal comes between the
// temporary's creation and its handler. An ignored signal stays ignored.
// A name too long to keep leaves the temporary to a signal.
void remove_on_ending_signals(const std::string& name)
{
    if (name.size() >= pending.name.size()) {
        return;
    }
    std::memcpy(pending.name.data(), name.c_str(), name.size() + 1);
    pending.named = 1;
    for (std::size_t at = 0; at < ending_signals.size(); ++at) {
        struct sigaction handler {};
        handler.sa_handler = remove_temporary_and_end;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
        pending.handled.at(at) = ::sigaction(ending_signals.at(at), nullptr, &pending.previous.at(at)) == 0 &&
                                 pending.previous.at(at).sa_handler != SIG_IGN &&
                                 ::sigaction(ending_signals.at(at), &handler, nullptr) == 0;
    }
}

// Once the temporary is gone or named for good; with every event held.
void forget_temporary()
{
    if (pending.named == 0) {
        return;
    }
    pending.named = 0;
    for (std::size_t at = 0; at < ending_signals.size(); ++at) {
        if (pending.handled.at(at)) {
            ::sigaction(ending_signals.at(at), &pending.previous.at(at), nullptr);
        }
    }
}
#endif

} // namespace

struct NewFile {
    Places places;
    EarlierFile earlier;
    TempFile file;
};

void AbandonNewFile::operator()(NewFile* file) const noexcept
{
#ifdef DASS42_PORTABLE_POSIX
    const EventHold held;
#endif
    if (!file->file.name.empty()) {
        ::unlink(file->file.name.c_str());
    }
#ifdef DASS42_PORTABLE_POSIX
    forget_temporary();
#endif
    delete file; // NOLINT(cppcoreguidelines-owning-memory): the handle's own deleter
}

NewFileHandle open_new_file(const std::filesystem::path& target, std::error_code& error)
{
    NewFileHandle made(new NewFile);
    made->places = places_of(target);
    made->earlier = look_at_earlier(target);
#ifdef DASS42_PORTABLE_POSIX
    const EventHold held;
    if (held.error) {
        error = held.error;
        made.reset();
    } else if ((error = open_named(made->file, made->places))) {
        made.reset();
    } else {
        remove_on_ending_signals(made->file.name);
    }
#else
    made->file.fd = open_unnamed(made->places);
    if (made->file.fd >= 0) {
        made->file.self = proc_path(made->file.fd);
    } else if ((error = open_named(made->file, made->places))) {
        made.reset();
    }
#endif
    return made;
}

std::error_code write_new_file(NewFile& file, std::string_view bytes)
{
    return write_all(file.file.fd, bytes);
}

Replacement commit_new_file(NewFile& file, std::error_code failure)
{
    // Held while the file is named and flushed, released once it is gone
    // or in place and named for good.
    const EventHold held;
    if (held.error) {
        return {.in_place = false, .error = held.error, .leftover = {}};
    }
    Replacement done;
    if (failure) {
        done = failed(file.file, failure);
    } else if (const std::error_code error = finish(file.file, file.earlier)) {
        done = failed(file.file, error);
#ifndef DASS42_PORTABLE_POSIX
    } else if (!file.file.self.empty()) {
        done = commit_unnamed(file.file, file.places, file.earlier);
#endif
    } else {
        done = put_in_place(file.file, file.places);
    }
#ifdef DASS42_PORTABLE_POSIX
    forget_temporary();
#endif
    return done;
}

} // namespace dass42
