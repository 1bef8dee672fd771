#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace dass42 {

enum class Request {
    Interview, // no arguments: run the questionnaire
    Help,      // --help
    Version,   // --version
};

struct CommandLine {
    Request request = Request::Interview;
    // The first argument not understood; when there is one, nothing is
    // done but to say so.
    std::optional<std::string_view> unexpected;
};

// The arguments after the program's name.
CommandLine parse_command_line(std::span<const std::string> arguments);

void print_usage(std::ostream& out);
void print_version(std::ostream& out, std::string_view version);

} // namespace dass42
