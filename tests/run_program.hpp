#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/types.h>

#include "linux/seccomp_refusal.hpp"
#endif

// Runs a built program with pipes for its standard streams, on Linux and on
// Windows; what only Linux can set up for a run is Linux's alone.

namespace dass42::test {

struct Finished {
    int status = -1; // exit status, or -1 when the program did not exit normally
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

#ifdef _WIN32

struct Setup {
    std::string program = DASS42_PROGRAM; // the built program to run
    std::vector<std::string> arguments{};
    // More arguments, after those, as UTF-16 words: for what UTF-8 cannot
    // say, such as an unpaired surrogate.
    std::vector<std::wstring> wide_arguments{};
    std::optional<std::filesystem::path> input_from{}; // standard input opened from this path, not the pipe
    std::optional<std::filesystem::path> output_to{};  // standard output appended to this file, not collected
    std::optional<std::filesystem::path> error_to{};   // standard error appended to this file, not collected
    bool error_into_output = false; // standard error written where standard output is, to show their order
    // Standard input left open after the input, until while_running has
    // returned (where there is one) or the program ends.
    bool input_kept_open = false;
    bool output_closed = false; // standard output a pipe whose reader is gone before the program starts
    // What the test does while the program runs, given its process handle.
    std::function<void(void* process)> while_running{};
    // The most a run may take, printing or not, before it is killed as hung:
    // half the test's own time limit, so that a hung run fails its test
    // alone; a first run under wine may take twenty seconds.
    std::chrono::milliseconds time_limit = std::chrono::seconds(60);
};

#elif defined(__linux__)

// Where the program's standard output goes.
enum class Output {
    Pipe,   // a pipe whose content is collected
    File,   // a regular file, whose content is collected once the program ends
    Full,   // /dev/full, where every write fails
    Closed, // a pipe whose reader is gone before the program starts
};

// Another account for the program to run as.
struct Account {
    uid_t uid;
    gid_t gid;
};

// The environment a run gets. The program always starts with SIGPIPE and
// SIGXFSZ at their default actions, so that how it copes is its own doing.
struct Setup {
    std::string program = DASS42_PROGRAM; // the built program to run
    Output output = Output::Pipe;
    std::vector<std::string> arguments{};
    std::optional<std::filesystem::path> input_from{}; // standard input opened from this path, not the pipe
    std::optional<std::filesystem::path> output_to{};  // standard output appended to this file, not collected
    std::optional<std::filesystem::path> error_to{};   // standard error appended to this file, not collected
    std::optional<mode_t> umask{};
    std::optional<rlim_t> file_size{};             // RLIMIT_FSIZE, in bytes
    std::optional<Account> account{};              // run as this uid and gid, with no other groups
    std::optional<std::filesystem::path> tmpdir{}; // TMPDIR
    std::vector<Refusal> refused{};                // system calls that fail, as a seccomp filter makes them
    bool error_closed = false;      // standard error a pipe whose reader is gone before the program starts
    std::vector<int> closed{};      // standard descriptors (0, 1, 2) the program starts without
    bool without_proc = false;      // an empty /proc, in a mount namespace of its own (needs root)
    bool error_into_output = false; // standard error written where standard output is, to show their order
    // The most a run may take, printing or not, before it is killed as hung:
    // well under the test's own time limit, so that a hung run fails its
    // test alone.
    std::chrono::milliseconds time_limit = std::chrono::seconds(20);
};

// Whether a run can have an empty /proc (Setup::without_proc): a mount
// namespace of its own, which needs root.
bool can_hide_proc();

#endif

// Runs the built program (dass42 unless another is named) in directory, feeding input through a pipe that
// is closed once all of it is written, and collects what it prints. A run that outlasts its time limit is
// killed, and on Linux one that goes quiet for ten seconds too.
Finished run_program(const std::filesystem::path& directory, const std::string& input, const Setup& setup = {});

} // namespace dass42::test
