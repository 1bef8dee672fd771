#pragma once

#include <filesystem>
#include <string>

namespace dass42::test {

struct Finished {
    int status = -1; // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Where the program's standard output goes.
enum class Output {
    Pipe,   // a pipe whose content is collected
    Full,   // /dev/full, where every write fails
    Closed, // a pipe nobody reads, with SIGPIPE ignored
};

// Runs the built program in directory, feeding input through a pipe that
// is closed once all of it is written, and collects what it prints.
Finished run_program(const std::filesystem::path& directory, const std::string& input, Output output = Output::Pipe);

} // namespace dass42::test
