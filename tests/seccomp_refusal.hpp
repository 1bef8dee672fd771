#pragma once

#include <cstdint>
#include <span>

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

} // namespace dass42::test
