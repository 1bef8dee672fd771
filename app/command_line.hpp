#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace dass42 {

enum class Request {
    Interview,  // no arguments: run the questionnaire
    Help,       // --help
    Version,    // --version
    Unexpected, // anything else, refused before any input is read
};

struct CommandLine {
    Request request = Request::Interview;
    std::string_view unexpected; // the first argument not understood
};

// The arguments after the program's name.
CommandLine parse_command_line(std::span<const char* const> arguments);

void print_usage(std::ostream& out);
void print_version(std::ostream& out, std::string_view version);

// Says on err which argument was not understood and where to look.
void report_unexpected(std::ostream& err, std::string_view argument);

} // namespace dass42
