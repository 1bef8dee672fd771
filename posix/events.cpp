#include "platform/events.hpp"

#include <csignal>
#include <cstring>

#include "posix/differences.hpp"

// The events are signals. Every bit of the set is set, since sigfillset
// leaves out the signals the C library keeps for itself; the system's
// mask call then holds every signal there is. SIGKILL and SIGSTOP cannot
// be held.

namespace dass42 {

namespace {

static_assert(sizeof(sigset_t) <= sizeof(EventHold::found));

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
    error = change_signal_mask(SIG_BLOCK, &every, found_in(*this));
}

EventHold::~EventHold()
{
    if (!error) {
        static_cast<void>(change_signal_mask(SIG_SETMASK, found_in(*this), nullptr));
    }
}

} // namespace dass42
