#include "posix/differences.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

// Linux: the access control list kept as an extended attribute, fsync,
// and its signals, real-time ones among them.

namespace dass42 {

namespace {

// Where Linux keeps a file's POSIX access ACL; copying its bytes copies
// the ACL without a library to parse it.
constexpr const char* acl_attribute = "system.posix_acl_access";

// The signals that end a program by default, but for its own faults and
// those it ignores, and the real-time ones counted apart.
constexpr std::array ending_signals{SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                                    SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                    SIGSTKFLT
#endif
};

// The first real-time signal of the kernel's; the C library keeps those
// below SIGRTMIN for itself, and refuses them to sigaction.
constexpr int first_realtime = 32;

// The kernel's signal set: 64 signals, in words of the processor's size.
constexpr std::size_t kernel_signals = 64;
using KernelSet = std::array<unsigned long, kernel_signals / (CHAR_BIT * sizeof(unsigned long))>;
constexpr unsigned word_bits = CHAR_BIT * sizeof(unsigned long);

// The reserved signals this hold blocked, a bit each (signal 1 the lowest).
std::uint64_t reserved_held = 0; // let through later

std::uint64_t bit_of(int signal)
{
    return std::uint64_t{1} << static_cast<unsigned>(signal - 1);
}

static_assert(_NSIG - 1 == kernel_signals, "the kernel's set holds every signal");
static_assert(sizeof(KernelSet) <= sizeof(sigset_t));

// Changes the mask by a set of signals a bit each; what was held before
// goes to old. The kernel reads its set from the start of the C library's
// larger type.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): how, then which signals
bool change_mask(int how, std::uint64_t signals, std::uint64_t& old)
{
    KernelSet given{};
    for (std::size_t word = 0; word < given.size(); ++word) {
        given.at(word) = static_cast<unsigned long>(signals >> (word * word_bits));
    }
    sigset_t set{};
    std::memcpy(&set, given.data(), sizeof given);
    sigset_t held{};
    if (change_signal_mask(how, &set, &held)) {
        return false;
    }
    KernelSet found{};
    std::memcpy(found.data(), &held, sizeof found);
    old = 0;
    for (std::size_t word = 0; word < found.size(); ++word) {
        old |= static_cast<std::uint64_t>(found.at(word)) << (word * word_bits);
    }
    return true;
}

} // namespace

struct AccessList {
    std::string bytes; // empty when it has none
    bool known = true;
};

void FreeAccessList::operator()(AccessList* list) const noexcept
{
    delete list; // the handle's own deleter
}

AccessListHandle read_access_list(int fd, const std::filesystem::path& target)
{
    AccessListHandle list(new AccessList);
    const auto get = [&](char* value, std::size_t size) {
        return fd >= 0 ? ::fgetxattr(fd, acl_attribute, value, size)
                       : ::lgetxattr(target.c_str(), acl_attribute, value, size);
    };
    const ssize_t size = get(nullptr, 0);
    if (size < 0) {
        list->known = errno == ENODATA || errno == EOPNOTSUPP;
        return list;
    }
    list->bytes.resize(static_cast<std::size_t>(size));
    const ssize_t got = get(list->bytes.data(), list->bytes.size());
    list->known = got == size;
    if (!list->known) {
        list->bytes.clear();
    }
    return list;
}

bool has_access_list(const AccessList& list)
{
    return !list.bytes.empty() || !list.known;
}

bool access_list_known(const AccessList& list)
{
    return list.known;
}

bool set_access_list(int fd, const AccessList& list)
{
    return ::fsetxattr(fd, acl_attribute, list.bytes.data(), list.bytes.size(), 0) == 0;
}

bool clear_access_list(int fd, const AccessList& /*list*/)
{
    return ::fremovexattr(fd, acl_attribute) == 0 || errno == ENODATA || errno == EOPNOTSUPP;
}

std::error_code flush_to_disk(int fd)
{
    if (::fsync(fd) != 0) {
        return {errno, std::system_category()};
    }
    return {};
}

std::error_code change_signal_mask(int how, const sigset_t* set, sigset_t* old)
{
    if (::syscall(SYS_rt_sigprocmask, how, set, old, sizeof(KernelSet)) != 0) {
        return {errno, std::system_category()};
    }
    return {};
}

bool ends_the_program(int signal)
{
    return std::find(ending_signals.begin(), ending_signals.end(), signal) != ending_signals.end() ||
           (signal >= SIGRTMIN && signal <= SIGRTMAX);
}

std::error_code hold_reserved_signals()
{
    std::uint64_t reserved = 0;
    for (int signal = first_realtime; signal < SIGRTMIN; ++signal) {
        reserved |= bit_of(signal);
    }
    std::uint64_t held_before = 0;
    if (reserved == 0) {
        return {};
    }
    if (!change_mask(SIG_BLOCK, reserved, held_before)) {
        return {errno, std::system_category()};
    }
    // A second temporary's hold keeps what the first's blocked.
    reserved_held |= reserved & ~held_before;
    return {};
}

void let_reserved_signals_through()
{
    std::uint64_t held_before = 0;
    if (reserved_held != 0) {
        static_cast<void>(change_mask(SIG_UNBLOCK, reserved_held, held_before));
        reserved_held = 0;
    }
}

} // namespace dass42
