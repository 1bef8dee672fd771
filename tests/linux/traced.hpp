#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/types.h>

#include "seccomp_refusal.hpp"

// A built program run under strace, which makes a system call fail or a
// signal arrive at a chosen moment, and records the calls it sees.

namespace dass42::test {

// Whether strace is here and may trace the program itself, which under an
// emulator it cannot.
bool strace_works();

// How a traced run is made, changed and watched: the program, its
// arguments and its standard input; strace's -e options; system calls a
// seccomp filter refuses; and whether strace records the calls it traces
// in the file `trace`.
struct Trace {
    std::vector<std::string> options;
    std::vector<Refusal> refused{};
    bool recorded = false;
    std::string program = DASS42_PROGRAM;
    std::vector<std::string> arguments{};
    std::filesystem::path input = DASS42_FIXTURES "/all_ones.in";
};

// The program under strace, in directory, its standard output and error
// saved to the files `screen` and `err` there. strace runs detached (-D),
// so the process the test starts becomes the program itself, not strace
// or one of the children strace starts to probe the kernel; stopping it
// stops the program, and strace with it. It dumps no core: a signal that
// would leave one leaves only what the program did.
struct Traced {
    pid_t program = -1;

    Traced(const std::filesystem::path& directory, const Trace& trace);
    ~Traced();
    Traced(const Traced&) = delete;
    Traced& operator=(const Traced&) = delete;

    // How the program ended.
    std::optional<int> wait();
};

// How a traced run ended: by `signal`, or with `status` where signal is 0.
testing::AssertionResult ended(const std::optional<int>& wait_status, int signal, int status = 0);

// The calls strace recorded in the file `trace`, one a line.
std::vector<std::string> recorded_calls(const std::filesystem::path& directory);

// Which call of its kind `call` is (1 for the first) among the calls
// strace recorded: the first of them for which `chosen` holds, told the
// calls in order; 0 if none is.
std::size_t ordinal_of(const std::filesystem::path& directory, std::string_view call,
                       const std::function<bool(const std::string&)>& chosen);

// A directory made append-only for the test, the flag cleared again on
// every way out, so that the scratch directory can be removed.
struct AppendOnly {
    std::filesystem::path directory;
    bool set = false;

    explicit AppendOnly(std::filesystem::path path);
    ~AppendOnly();
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;

    [[nodiscard]] bool change(bool on) const;
};

} // namespace dass42::test
