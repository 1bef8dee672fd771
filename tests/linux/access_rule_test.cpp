// Which earlier file lends a new file its access on Linux, and what it
// lends, from plain values; the saving tests try the same on real files
// and accounts.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "posix/access.hpp"

namespace dass42 {
namespace {

// The file must be regular and its owner must be the runner. Open permission bits do not make up
// for a different owner, so 0666 on another account's file lends nothing, and root gets no
// exception: owner 4321 with runner 0 is refused.
TEST(AccessRule, OnlyTheRunnersOwnRegularFileLends)
{
    struct Case {
        std::string name;
        mode_t mode;
        uid_t owner;
        uid_t runner;
        bool lends;
    };
    const auto cases = std::to_array<Case>({
        {"the runner's own file", S_IFREG | 0640, 1234, 1234, true},
        {"another account's file", S_IFREG | 0666, 4321, 1234, false},
        {"another account's file, to root", S_IFREG | 0666, 4321, 0, false},
        {"the runner's own symbolic link", S_IFLNK | 0777, 1234, 1234, false},
        {"the runner's own device", S_IFCHR | 0666, 1234, 1234, false},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(lends_access(c.mode, c.owner, c.runner), c.lends) << c.name;
    }
}

// Two functions answer for the same Lending: sets_acl whether an ACL is to be tried, lent_mode
// which bits to give.
TEST(AccessRule, WhatTheEarlierFileLendsAndWhenOnlyTheOwnerKeepsAccess)
{
    struct Case {
        std::string name;
        Lending lending;
        bool acl_tried;
        // Empty where the ACL itself settles the bits.
        std::optional<mode_t> mode;
    };
    // Fields a row leaves out keep Lending's defaults. With the group not kept, 0660 falls to 0600
    // because others have nothing, while 0644 stands because group and others have the same. Where
    // an ACL cannot be carried over, only the owner's digit is left: 0750 gives 0700.
    const auto cases = std::to_array<Case>({
        {"its bits", {.earlier_mode = S_IFREG | 0640}, false, 0640},
        {"not its set-id and sticky bits", {.earlier_mode = S_IFREG | 07755}, false, 0755},
        {"a group not kept gets what others get", {.earlier_mode = S_IFREG | 0644, .group_kept = false}, false, 0644},
        {"a group not kept gets no more than others",
         {.earlier_mode = S_IFREG | 0660, .group_kept = false},
         false,
         0600},
        {"its ACL, which sets the bits",
         {.earlier_mode = S_IFREG | 0640, .has_acl = true, .acl_set = true},
         true,
         std::nullopt},
        {"an ACL that could not be set: the owner's bits",
         {.earlier_mode = S_IFREG | 0750, .has_acl = true},
         true,
         0700},
        {"an ACL that could not be read: the owner's bits",
         {.earlier_mode = S_IFREG | 0644, .has_acl = true, .acl_known = false},
         false,
         0600},
        {"an ACL without its group: the owner's bits",
         {.earlier_mode = S_IFREG | 0640, .has_acl = true, .group_kept = false},
         false,
         0600},
        {"an inherited ACL that stays: the owner's bits",
         {.earlier_mode = S_IFREG | 0660, .no_other_acl = false},
         false,
         0600},
    });
    for (const Case& c : cases) {
        // A try that failed still counts as tried: the 0750 row expects true here and 0700 below.
        EXPECT_EQ(sets_acl(c.lending), c.acl_tried) << c.name;
        EXPECT_EQ(lent_mode(c.lending), c.mode) << c.name;
    }
}

} // namespace
} // namespace dass42
