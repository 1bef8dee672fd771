#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>
#include <span>

#include <unistd.h>

#include "app/command_line.hpp"
#include "app/diagnostics.hpp"
#include "app/interview.hpp"
#include "posix/descriptor.hpp"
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

// The questionnaire, and why it stopped if it did not finish.
bool interview(std::istream& in, std::ostream& out, const dass42::DescriptorInput& console_in)
{
    const dass42::Interview run = dass42::run_interview(in, out, std::cerr, dass42::result_file_name);
    if (run.answered < dass42::item_count) {
        dass42::report_incomplete(std::cerr, run.answered, console_in.error());
    }
    return succeeded(run);
}

// Closes standard output and says why it failed, if it did: a write
// refused during the run, or an error only the close reports.
bool close_output(dass42::DescriptorOutput& console)
{
    console.close();
    if (console.error()) {
        dass42::report_unwritable_output(std::cerr, console.error());
    }
    return !console.error();
}

int run(std::span<const char* const> arguments)
{
    // Before anything is written, standard error included: a refusal to a
    // reader gone away is still answered with its own status.
    survive_failed_writes();
    const dass42::CommandLine command = dass42::parse_command_line(arguments);
    if (command.unexpected) {
        dass42::report_unexpected_argument(std::cerr, *command.unexpected);
        return misused;
    }
    dass42::DescriptorInput console_in(STDIN_FILENO);
    std::istream in(&console_in);
    dass42::DescriptorOutput console_out(STDOUT_FILENO);
    std::ostream out(&console_out);
    // Each prompt is on screen before the program waits for its answer.
    in.tie(&out);

    bool done = true;
    switch (command.request) {
    case dass42::Request::Help: dass42::print_usage(out); break;
    case dass42::Request::Version: dass42::print_version(out, DASS42_VERSION); break;
    case dass42::Request::Interview: done = interview(in, out, console_in); break;
    }
    const bool shown = close_output(console_out);
    return done && shown ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run({argv + 1, static_cast<std::size_t>(argc - 1)});
    } catch (const std::bad_alloc&) {
        // The save removes its own temporary, so the earlier result file
        // stands as it was.
        dass42::report_out_of_memory(std::cerr);
    }
    return EXIT_FAILURE;
}
