#include "posix/file_access.hpp"

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace dass42 {

namespace {

// Where Linux keeps a file's POSIX access ACL; copying its bytes copies
// the ACL without a library to parse it.
constexpr const char* acl_attribute = "system.posix_acl_access";

struct EarlierFile {
    struct stat info {};
    std::string acl;       // empty when it has none
    bool acl_known = true; // false when there may be one that could not be read
};

bool lends(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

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

// The runner's own regular file at target, if that is what stands there.
// The file is looked at through a descriptor, so that everything read
// comes from the one file that was found to be the runner's; a file the
// runner may not read is looked at by name.
std::optional<EarlierFile> runners_earlier_file(const std::filesystem::path& target)
{
    EarlierFile earlier;
    // Looked at before it is opened: opening a device or a FIFO someone
    // put at the name could have effects of its own.
    if (::lstat(target.c_str(), &earlier.info) != 0 || !lends(earlier.info)) {
        return std::nullopt;
    }
    const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read_acl(earlier, -1, target);
        return earlier;
    }
    const dev_t device = earlier.info.st_dev;
    const ino_t inode = earlier.info.st_ino;
    const bool same = ::fstat(fd, &earlier.info) == 0 && lends(earlier.info) && earlier.info.st_dev == device &&
                      earlier.info.st_ino == inode;
    if (same) {
        read_acl(earlier, fd, target);
    }
    ::close(fd);
    return same ? std::optional(earlier) : std::nullopt;
}

} // namespace

void lend_earlier_access(int fd, const std::filesystem::path& target)
{
    const std::optional<EarlierFile> earlier = runners_earlier_file(target);
    if (!earlier) {
        return;
    }
    // The group first, as changing it can clear permission bits. Where it
    // cannot be kept, the group the file gets instead is given no more
    // than everyone else.
    const bool group_kept = ::fchown(fd, static_cast<uid_t>(-1), earlier->info.st_gid) == 0;
    constexpr mode_t permission_bits = S_IRWXU | S_IRWXG | S_IRWXO;
    mode_t mode = earlier->info.st_mode & permission_bits;
    if (!group_kept) {
        mode = (mode & (S_IRWXU | S_IRWXO)) | ((mode & S_IRWXO) << 3U);
    }
    const bool has_acl = !earlier->acl.empty() || !earlier->acl_known;
    if (has_acl) {
        // The ACL names who may read beside the owner, and sets the
        // permission bits with it. Without it, or without the group it
        // was written for, only the owner keeps access.
        if (group_kept && earlier->acl_known &&
            ::fsetxattr(fd, acl_attribute, earlier->acl.data(), earlier->acl.size(), 0) == 0) {
            return;
        }
        mode &= S_IRWXU;
    }
    // A file system that cannot store the bits leaves the file as it was
    // created, readable by the runner alone.
    static_cast<void>(::fchmod(fd, mode));
}

} // namespace dass42
