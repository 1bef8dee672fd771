#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/types.h>

namespace dass42::test {

struct Finished {
    int status = -1; // exit status, or -1 when the program did not exit normally
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Where the program's standard output goes.
enum class Output {
    Pipe,   // a pipe whose content is collected
    File,   // a regular file, whose content is collected once the program ends
    Full,   // /dev/full, where every write fails
    Closed, // a pipe whose reader is gone before the program starts
};

// The environment a run gets. The program always starts with SIGPIPE and
// SIGXFSZ at their default actions, so that how it copes is its own doing.
struct Setup {
    Output output = Output::Pipe;
    std::optional<std::filesystem::path> input_from{}; // standard input opened from this path, not the pipe
    bool nonblocking_input = false;
    std::size_t burst = 0;              // the input pipe is given this many bytes at a time (0: all at once)
    std::chrono::milliseconds pause{0}; // between bursts
    std::optional<mode_t> umask{};
    std::optional<rlim_t> address_space{}; // RLIMIT_AS, in bytes
    std::optional<rlim_t> file_size{};     // RLIMIT_FSIZE, in bytes
};

// Runs the built program in directory, feeding input through a pipe that
// is closed once all of it is written, and collects what it prints.
Finished run_program(const std::filesystem::path& directory, const std::string& input, const Setup& setup = {});

} // namespace dass42::test
