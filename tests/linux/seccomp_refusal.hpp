#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>

namespace dass42::test {

// A system call made to fail with error, as a file system or a kernel
// that does not support it would: every call, or only those whose
// argument `argument` has all the bits of `flags` set, or, if `exact`,
// equals `flags`.
struct Refusal {
    long syscall;
    int error;
    int argument = -1; // -1: every call
    std::uint64_t flags = 0;
    bool exact = false;
};

// Installs a seccomp filter that makes the refused calls fail, for this
// process and whatever it executes; false if the kernel would not.
bool refuse(std::span<const Refusal> refusals);

// A directory that can hold no unnamed file, nor give one a name, so
// that only a named temporary can serve.
inline const std::vector<Refusal> no_unnamed_files{
    {.syscall = SYS_openat, .error = EOPNOTSUPP, .argument = 2, .flags = O_TMPFILE},
    {.syscall = SYS_linkat, .error = EPERM},
};

// Whether a filter can be installed here at all, found once by a child
// that tries: an emulator, for one, refuses them with EINVAL. A test that
// needs one skips, saying why, where this is false.
bool filters_work();

} // namespace dass42::test
