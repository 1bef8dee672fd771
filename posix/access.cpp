/*
 * Works out the permission bits a new file takes from an earlier one, narrowing them where the
 * group or the ACL could not be carried over.
 */
#include "posix/access.hpp"

#include <sys/stat.h>

namespace dass42 {

bool lends_access(mode_t mode, uid_t owner, uid_t runner)
{
    return S_ISREG(mode) && owner == runner;
}

bool sets_acl(const Lending& lending)
{
    return lending.has_acl && lending.acl_known && lending.group_kept;
}

std::optional<mode_t> lent_mode(const Lending& lending)
{
    constexpr mode_t permission_bits = S_IRWXU | S_IRWXG | S_IRWXO;
    mode_t mode = lending.earlier_mode & permission_bits;
    // The group gets the bits of others in place of its own: 0664 becomes 0644.
    if (!lending.group_kept) {
        // mode_t is 16 bits on macOS, and the shift widens to int.
        mode = static_cast<mode_t>((mode & (S_IRWXU | S_IRWXO)) | ((mode & S_IRWXO) << 3U));
    }
    if (lending.has_acl) {
        if (sets_acl(lending) && lending.acl_set) {
            return std::nullopt;
        }
        // With an ACL the group bits hold its mask, not the group's own rights, so they cannot
        // stand alone.
        mode &= S_IRWXU;
    } else if (!lending.no_other_acl) {
        mode &= S_IRWXU;
    }
    return mode;
}

} // namespace dass42
