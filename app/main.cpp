/*
 * Takes the program from its arguments to its exit status. program_main is given run, which first
 * lets answer_command_line settle the arguments, then builds streams over standard input and
 * output and passes them to the interview. Each stream only borrows its buffer, so the buffer is
 * declared first and outlives it.
 */
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/diagnostics.hpp"
#include "app/interview.hpp"
#include "report/result_file.hpp"
#include "skeleton/options.hpp"
#include "skeleton/program.hpp"
#include "skeleton/streams.hpp"

namespace {

constexpr std::string_view version_text = "dass42 " DASS42_VERSION "\n";

// The questionnaire, and why it stopped if it did not finish.
bool interview(std::istream& in, std::ostream& out, const dass42::FileInput& console_in)
{
    const dass42::Interview run = dass42::run_interview(in, out, dass42::error_output(), dass42::result_file_name);
    if (run.answered < dass42::item_count) {
        // console_in is the buffer that in reads through, so its error, taken after the run, tells
        // a failed read from plain end of input.
        dass42::report_incomplete(run.answered, console_in.error());
    }
    return succeeded(run);
}

int run(const std::vector<std::string>& arguments)
{
    const dass42::Answered asked = dass42::answer_command_line(arguments, {.options = dass42::questionnaire_options,
                                                                           .help = dass42::dass42_help,
                                                                           .version = dass42::dass42_version,
                                                                           .usage = dass42::usage,
                                                                           .version_text = version_text,
                                                                           .takes_operands = false});
    // A status here means the command line already decided the outcome, so no question is asked.
    if (asked.status) {
        return *asked.status;
    }
    dass42::FileInput console_in(dass42::standard_input());
    std::istream in(&console_in);
    dass42::FileOutput console_out(dass42::standard_output());
    std::ostream out(&console_out);
    // Each prompt is on screen before the program waits for its answer.
    in.tie(&out);
    const bool done = interview(in, out, console_in);
    // Closed even when the interview failed; a completed interview still exits with EXIT_FAILURE
    // if this returns false.
    const bool shown = dass42::close_standard_output(console_out);
    return done && shown ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

int main(int argc, char** argv)
{
    return dass42::program_main("dass42", argc, argv, run);
}
