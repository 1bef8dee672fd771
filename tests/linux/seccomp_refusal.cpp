#include "seccomp_refusal.hpp"

#include <cstddef>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dass42::test {

namespace {

using Program = std::vector<sock_filter>;

// The processor the tests were built for, as seccomp names it: a system
// call's number means something only for its own processor.
constexpr std::uint32_t own_architecture =
#if defined(__x86_64__)
    AUDIT_ARCH_X86_64;
#elif defined(__i386__)
    AUDIT_ARCH_I386;
#elif defined(__aarch64__)
    AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
    AUDIT_ARCH_ARM;
#elif defined(__riscv) && __riscv_xlen == 64
    AUDIT_ARCH_RISCV64;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    AUDIT_ARCH_PPC64LE;
#elif defined(__s390x__)
    AUDIT_ARCH_S390X;
#else
#error "no seccomp architecture is known for this processor"
#endif

constexpr std::uint32_t field(std::size_t offset)
{
    return static_cast<std::uint32_t>(offset);
}

void load(Program& program, std::uint32_t offset)
{
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset));
}

// Skips the next `skip` instructions unless the loaded word equals value.
void unless_equal(Program& program, std::uint32_t value, std::uint8_t skip)
{
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip));
}

void fail_with(Program& program, int error)
{
    program.push_back(
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)));
}

} // namespace

bool refuse(std::span<const Refusal> refusals)
{
    Program program;
    load(program, field(offsetof(seccomp_data, arch)));
    // A call made for another processor's numbering is let through.
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, own_architecture, 1, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    for (const Refusal& refusal : refusals) {
        load(program, field(offsetof(seccomp_data, nr)));
        if (refusal.argument < 0) {
            unless_equal(program, static_cast<std::uint32_t>(refusal.syscall), 1);
            fail_with(program, refusal.error);
            continue;
        }
        // The low 32 bits of the argument hold every flag refused here.
        const auto flags = static_cast<std::uint32_t>(refusal.flags);
        unless_equal(program, static_cast<std::uint32_t>(refusal.syscall), 4);
        load(program,
             field(offsetof(seccomp_data, args) + sizeof(std::uint64_t) * static_cast<std::size_t>(refusal.argument)));
        // An exact match masks nothing away: all 32 bits are compared.
        program.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, refusal.exact ? 0xFFFFFFFFU : flags));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, flags, 0, 1));
        fail_with(program, refusal.error);
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool filters_work()
{
    static const bool work = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(refuse({}) ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return work;
}

} // namespace dass42::test
