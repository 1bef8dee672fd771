#pragma once

#include <optional>

#include <sys/types.h>

// Which earlier file lends the new file its access on Linux, and what it
// lends, decided from plain values so that the rule can be tested without
// a file; the calls that act on it are the replacement's.

namespace dass42 {

// Whether the file found at the name, of `mode` and `owner`, lends its
// access to a new file the runner `runner` makes: only the runner's own
// regular file. A file of anyone else's, a symbolic link or a device
// lends nothing, for root too.
bool lends_access(mode_t mode, uid_t owner, uid_t runner);

// What the system said as the access was lent, step by step.
struct Lending {
    mode_t earlier_mode = 0;
    bool has_acl = false;   // the earlier file has an ACL, or may have one that could not be read
    bool acl_known = true;  // its ACL, if any, was read
    bool group_kept = true; // the new file took the earlier file's group
    bool acl_set = false;   // the earlier ACL was set on the new file
    // The new file has no ACL the earlier did not: a directory's default
    // one was taken away, or there was none.
    bool no_other_acl = true;
};

// Whether to set the earlier file's ACL: only one that was read, on a
// file that kept the group it was written for.
bool sets_acl(const Lending& lending);

// The permission bits to set, none where the ACL set them. The group gets
// no more than others where it could not be kept; only the owner keeps
// access where an ACL could not be kept or one the earlier file did not
// have could not be taken away.
std::optional<mode_t> lent_mode(const Lending& lending);

} // namespace dass42
