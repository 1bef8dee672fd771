#include "posix/earlier_file.hpp"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "posix/access.hpp"

namespace dass42 {

namespace {

bool runners_own(const struct stat& info)
{
    return lends_access(info.st_mode, info.st_uid, ::geteuid());
}

} // namespace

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
        earlier.acl = read_access_list(-1, target);
        earlier.lends = true;
        return earlier;
    }
    const dev_t device = earlier.info.st_dev;
    const ino_t inode = earlier.info.st_ino;
    earlier.lends = ::fstat(fd, &earlier.info) == 0 && runners_own(earlier.info) && earlier.info.st_dev == device &&
                    earlier.info.st_ino == inode;
    if (earlier.lends) {
        earlier.acl = read_access_list(fd, target);
    }
    ::close(fd);
    return earlier;
}

void lend_access(int fd, const EarlierFile& earlier)
{
    if (!earlier.lends || !earlier.acl) {
        return;
    }
    const AccessList& acl = *earlier.acl;
    // The group first, as changing it can clear permission bits.
    Lending lending{.earlier_mode = earlier.info.st_mode,
                    .has_acl = has_access_list(acl),
                    .acl_known = access_list_known(acl),
                    .group_kept = ::fchown(fd, static_cast<uid_t>(-1), earlier.info.st_gid) == 0};
    if (sets_acl(lending)) {
        lending.acl_set = set_access_list(fd, acl);
    } else if (!lending.has_acl) {
        // A directory's default ACL may have given the new file one that
        // the earlier file did not have, whose mask the bits would open to
        // the users it names.
        lending.no_other_acl = clear_access_list(fd, acl);
    }
    // A file system that cannot store the bits leaves the file as it was
    // created, readable by the runner alone.
    if (const std::optional<mode_t> mode = lent_mode(lending)) {
        static_cast<void>(::fchmod(fd, *mode));
    }
}

} // namespace dass42
