#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <span>

#include <unistd.h>

#include "app/command_line.hpp"
#include "app/interview.hpp"
#include "posix/descriptor_input.hpp"
#include "posix/descriptor_output.hpp"
#include "posix/stream_error.hpp"
#include "report/result_file.hpp"

namespace {

constexpr int misused = 2;

// A reader that went away, or a file size limit, then shows up as a
// failed write, reported and survived, instead of killing the run before
// or while it saves the answers.
void survive_failed_writes()
{
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

// Closes standard output and says why it failed, if it did: a write
// refused during the run, or an error only the close reports.
bool close_output(std::ostream& out, dass42::DescriptorOutput& console)
{
    console.close();
    const std::error_code failure = dass42::stream_error(out);
    if (failure) {
        std::cerr << "dass42: could not write to standard output: " << failure.message() << '\n';
    }
    return !failure;
}

// Does what the command line asks; true if it went as it should.
bool carry_out(dass42::Request request, std::istream& in, std::ostream& out)
{
    switch (request) {
    case dass42::Request::Help: dass42::print_usage(out); return true;
    case dass42::Request::Version: dass42::print_version(out, DASS42_VERSION); return true;
    case dass42::Request::Interview:
    case dass42::Request::Unexpected: break;
    }
    return succeeded(dass42::run_interview(in, out, std::cerr, dass42::result_file_name));
}

int run(std::span<const char* const> arguments)
{
    const dass42::CommandLine command = dass42::parse_command_line(arguments);
    if (command.request == dass42::Request::Unexpected) {
        dass42::report_unexpected(std::cerr, command.unexpected);
        return misused;
    }
    survive_failed_writes();
    dass42::DescriptorInput console_in(STDIN_FILENO);
    std::istream in(nullptr);
    dass42::attach(in, console_in);
    dass42::DescriptorOutput console_out(STDOUT_FILENO);
    std::ostream out(nullptr);
    dass42::attach(out, console_out);

    const bool done = carry_out(command.request, in, out);
    const bool shown = close_output(out, console_out);
    return done && shown ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run({argv + 1, static_cast<std::size_t>(argc - 1)});
    } catch (const std::exception& failure) {
        // Out of memory, most likely; the save removes its own temporary,
        // so nothing is left half-saved.
        std::cerr << "dass42: " << failure.what() << '\n';
    } catch (...) {
        std::cerr << "dass42: unexpected failure\n";
    }
    return EXIT_FAILURE;
}
