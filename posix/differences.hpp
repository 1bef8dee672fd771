#pragma once

#include <csignal>
#include <filesystem>
#include <memory>
#include <system_error>

// What Linux and macOS do differently for a save, each in a file of its
// own that CMake picks by the system built for: how a file's access
// control list is read and set, how a file is flushed to the disk itself,
// which signals end a program, and how the signal mask is changed. Everything else of the save is POSIX's.

namespace dass42 {

// The access control list of the file a save replaces, as the system
// keeps it, with what setting it, or clearing one, takes; made before the
// new file exists, so that lending it asks for as little memory as can be.
struct AccessList;
struct FreeAccessList {
    void operator()(AccessList* list) const noexcept;
};
using AccessListHandle = std::unique_ptr<AccessList, FreeAccessList>;

// The list of the file open as fd, or, where fd is -1, of the file named
// target, not following a link.
AccessListHandle read_access_list(int fd, const std::filesystem::path& target);

// Whether the file has a list, or may have one that could not be read.
bool has_access_list(const AccessList& list);

// Whether its list, if any, was read.
bool access_list_known(const AccessList& list);

// Gives the file open as fd the earlier file's list.
bool set_access_list(int fd, const AccessList& list);

// Takes from the file open as fd any list its directory gave it; true
// where it has none left.
bool clear_access_list(int fd, const AccessList& list);

// Flushes what was written to fd to the disk itself.
std::error_code flush_to_disk(int fd);

// Whether signal ends a program by default on this system and is one a
// user or the system sends: not one of the program's own faults (SEGV,
// BUS, ABRT, FPE, ILL, TRAP), nor one it ignores by design (PIPE, XFSZ).
bool ends_the_program(int signal);

// Changes the signal mask as sigprocmask does, what was held before to old
// where old is given; but where the C library's own call leaves signals
// out (Linux's two real-time signals kept for its threads, which would end
// this single-threaded program like any other), through the system call
// that holds every signal set. Why it failed, if it did.
std::error_code change_signal_mask(int how, const sigset_t* set, sigset_t* old);

// Holds the signals that end a program but that no handler may take (the
// two real-time signals the C library keeps for its threads, on Linux),
// those not held already; until let_reserved_signals_through, which lets
// through only those this held. Why they could not be held, if not.
std::error_code hold_reserved_signals();
void let_reserved_signals_through();

} // namespace dass42
