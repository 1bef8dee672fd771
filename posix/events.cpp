#include "platform/events.hpp"

#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include "platform/system.hpp"

// The events are signals. The C library's own mask calls (and sigfillset)
// leave out the two real-time signals it keeps for threads, which this
// single-threaded program does not use and which would end it like any
// other; the system call, given every bit, holds them too. SIGKILL and
// SIGSTOP cannot be held.

namespace dass42 {

namespace {

static_assert(sizeof(sigset_t) <= sizeof(EventHold::found));

#ifdef __linux__
// The kernel's signal set, which is smaller than the C library's type.
constexpr std::size_t kernel_signal_set_size = (_NSIG - 1) / CHAR_BIT;

std::error_code set_signal_mask(int how, const sigset_t* set, sigset_t* old)
{
    if (::syscall(SYS_rt_sigprocmask, how, set, old, kernel_signal_set_size) != 0) {
        return last_error();
    }
    return {};
}
#else
// Elsewhere (macOS) the C library keeps no signal of its own from the
// mask, and every bit set is every signal.
std::error_code set_signal_mask(int how, const sigset_t* set, sigset_t* old)
{
    if (::sigprocmask(how, set, old) != 0) {
        return last_error();
    }
    return {};
}
#endif

sigset_t* found_in(EventHold& hold)
{
    return reinterpret_cast<sigset_t*>(hold.found.data()); // NOLINT: the hold keeps the set's bytes
}

} // namespace

EventHold::EventHold()
{
    constexpr int every_bit = 0xFF;
    sigset_t every{};
    std::memset(&every, every_bit, sizeof every);
    error = set_signal_mask(SIG_BLOCK, &every, found_in(*this));
}

EventHold::~EventHold()
{
    if (!error) {
        static_cast<void>(set_signal_mask(SIG_SETMASK, found_in(*this), nullptr));
    }
}

} // namespace dass42
