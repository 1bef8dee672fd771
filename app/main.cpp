#include <cstdlib>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/diagnostics.hpp"
#include "app/interview.hpp"
#include "report/result_file.hpp"
#include "skeleton/program.hpp"
#include "skeleton/streams.hpp"

namespace {

// The questionnaire, and why it stopped if it did not finish.
bool interview(std::istream& in, std::ostream& out, const dass42::FileInput& console_in)
{
    const dass42::Interview run = dass42::run_interview(in, out, dass42::error_output(), dass42::result_file_name);
    if (run.answered < dass42::item_count) {
        dass42::report_incomplete(run.answered, console_in.error());
    }
    return succeeded(run);
}

int run(const std::vector<std::string>& arguments)
{
    const dass42::CommandLine command = dass42::parse_command_line(arguments);
    if (command.unexpected) {
        dass42::report_unexpected_argument(*command.unexpected);
        return dass42::misused;
    }
    dass42::FileInput console_in(dass42::standard_input());
    std::istream in(&console_in);
    dass42::FileOutput console_out(dass42::standard_output());
    std::ostream out(&console_out);
    // Each prompt is on screen before the program waits for its answer.
    in.tie(&out);

    bool done = true;
    switch (command.request) {
    case dass42::Request::Help: dass42::print_usage(out); break;
    case dass42::Request::Version: dass42::print_version(out, DASS42_VERSION); break;
    case dass42::Request::Interview: done = interview(in, out, console_in); break;
    }
    // A write refused during the run, or an error only the close reports.
    console_out.close();
    const bool shown = dass42::output_written(console_out.error());
    return done && shown ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::optional<std::vector<std::string>> arguments = dass42::start_program("dass42", argc, argv);
        return arguments ? run(*arguments) : dass42::misused;
    } catch (const std::bad_alloc&) {
        // The save removes its own temporary, so the earlier result file
        // stands as it was.
        return dass42::report_out_of_memory();
    }
}
