#include "app/command_line.hpp"

namespace dass42 {

CommandLine parse_command_line(std::span<const char* const> arguments)
{
    if (arguments.empty()) {
        return {};
    }
    const std::string_view first = arguments.front();
    if (arguments.size() == 1 && first == "--help") {
        return {.request = Request::Help, .unexpected = {}};
    }
    if (arguments.size() == 1 && first == "--version") {
        return {.request = Request::Version, .unexpected = {}};
    }
    // --help or --version with more after it: the rest is what is wrong.
    const bool first_known = first == "--help" || first == "--version";
    return {.request = Request::Unexpected, .unexpected = first_known ? arguments[1] : first};
}

void print_usage(std::ostream& out)
{
    out << "Usage: dass42\n"
           "       dass42 --help | --version\n"
           "\n"
           "Administers the DASS-42 questionnaire to one participant: asks the 42\n"
           "statements on standard output, reads a rating from 0 to 3 for each from\n"
           "standard input, then shows the depression, anxiety and stress totals with\n"
           "their severity bands and saves them, with every answer, to\n"
           "dass42result.txt in the working directory.\n"
           "\n"
           "Exit status: 0 if all 42 statements were answered and the results were\n"
           "shown and saved; 1 if the questionnaire was not completed, or the results\n"
           "could not be saved or shown; 2 for an argument not understood.\n"
           "\n"
           "See dass42(1).\n";
}

void print_version(std::ostream& out, std::string_view version)
{
    out << "dass42 " << version << '\n';
}

void report_unexpected(std::ostream& err, std::string_view argument)
{
    err << "dass42: unexpected argument '" << argument << "'\n"
        << "Try 'dass42 --help' for more information.\n";
}

} // namespace dass42
