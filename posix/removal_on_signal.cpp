#include "posix/removal_on_signal.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

#include "platform/replace_file.hpp"
#include "posix/differences.hpp"

namespace dass42 {

namespace {

// A temporary the handler removes: its name, set before it is marked
// named, since a handler may read only what is there already, and
// allocate nothing.
struct PendingTemporary {
    std::array<char, PATH_MAX> name{};
    volatile std::sig_atomic_t named = 0;
};

// As many temporaries as a run keeps named at once.
struct PendingTemporaries {
    std::array<PendingTemporary, most_open_replacements> temporaries{};
    bool installed = false;
    std::array<struct sigaction, NSIG> previous{};
    std::array<bool, NSIG> handled{};
};
PendingTemporaries pending; // what the signal handler reads

// Every signal that ends the run is held while it runs, so that a second
// one, or the same one again, cannot end the run before the names are
// gone.
extern "C" void remove_temporary_and_end(int signal)
{
    for (const PendingTemporary& temporary : pending.temporaries) {
        if (temporary.named != 0) {
            while (::unlink(temporary.name.data()) != 0 && errno == EINTR) {
            }
        }
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal, &default_action, nullptr);
    // Held in the handler, it ends the run as the handler returns.
    static_cast<void>(::raise(signal));
}

// The program's own faults, and abort(): sent with kill too, as a
// watchdog or a user may, they would leave the temporary behind. The
// handler removes it and then lets the signal do what it does by default,
// a core dump included.
constexpr std::array fault_signals{SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

bool removes_on(int signal)
{
    return ends_the_program(signal) ||
           std::find(fault_signals.begin(), fault_signals.end(), signal) != fault_signals.end();
}

void install_handler()
{
    pending.installed = true;
    struct sigaction handler {};
    handler.sa_handler = remove_temporary_and_end;
    sigfillset(&handler.sa_mask);
    handler.sa_flags = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        const auto at = static_cast<std::size_t>(signal);
        pending.handled.at(at) = removes_on(signal) && ::sigaction(signal, nullptr, &pending.previous.at(at)) == 0 &&
                                 pending.previous.at(at).sa_handler != SIG_IGN &&
                                 ::sigaction(signal, &handler, nullptr) == 0;
    }
}

} // namespace

int remove_on_ending_signals(const std::string& name)
{
    if (name.size() >= PATH_MAX) {
        return no_removal;
    }
    for (std::size_t slot = 0; slot < pending.temporaries.size(); ++slot) {
        PendingTemporary& temporary = pending.temporaries.at(slot);
        if (temporary.named == 0) {
            std::memcpy(temporary.name.data(), name.c_str(), name.size() + 1);
            temporary.named = 1;
            if (!pending.installed) {
                install_handler();
            }
            return static_cast<int>(slot);
        }
    }
    return no_removal;
}

void stop_removing_on_signals(int removal)
{
    if (removal != no_removal) {
        pending.temporaries.at(static_cast<std::size_t>(removal)).named = 0;
    }
}

void restore_ending_signals()
{
    if (std::any_of(pending.temporaries.begin(), pending.temporaries.end(),
                    [](const PendingTemporary& temporary) { return temporary.named != 0; })) {
        return;
    }
    if (pending.installed) {
        pending.installed = false;
        for (int signal = 1; signal < NSIG; ++signal) {
            const auto at = static_cast<std::size_t>(signal);
            if (pending.handled.at(at)) {
                ::sigaction(signal, &pending.previous.at(at), nullptr);
            }
        }
    }
    let_reserved_signals_through();
}

} // namespace dass42
