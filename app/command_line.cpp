#include "app/command_line.hpp"

namespace dass42 {

CommandLine parse_command_line(std::span<const std::string> arguments)
{
    if (arguments.empty()) {
        return {};
    }
    const std::string_view first = arguments.front();
    const bool help = first == "--help";
    const bool version = first == "--version";
    if (!help && !version) {
        return {.request = Request::Interview, .unexpected = first};
    }
    const Request request = help ? Request::Help : Request::Version;
    if (arguments.size() > 1) {
        // --help or --version with more after it: the rest is what is wrong.
        return {.request = request, .unexpected = arguments[1]};
    }
    return {.request = request, .unexpected = std::nullopt};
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
           "Exit status:\n"
           "  0  all 42 statements were answered and the results were shown and saved,\n"
           "     or this usage or the version was written\n"
           "  1  the questionnaire was not completed, the results could not be saved\n"
           "     or shown, or this usage or the version could not be written\n"
           "  2  an argument was not understood\n"
           "\n"
           "See dass42(1).\n";
}

void print_version(std::ostream& out, std::string_view version)
{
    out << "dass42 " << version << '\n';
}

} // namespace dass42
