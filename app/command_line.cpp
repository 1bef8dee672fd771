/*
 * Parses the arguments against a two-row option table and maps the outcome to a help, version or
 * interview request, the last carrying the misused word or first operand, if there is one.
 */
#include "app/command_line.hpp"

#include <array>

#include "skeleton/options.hpp"

namespace dass42 {

namespace {

// The enumerators are positions in table, so the two must keep the same order.
enum Row : std::size_t { help, version };
inline constexpr std::array<OptionSpec, 2> table{{
    {.long_name = "help", .short_name = '\0', .takes_file = false, .ends_the_command_line = true},
    {.long_name = "version", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
}};

} // namespace

Arguments read_arguments(std::span<const std::string> arguments)
{
    const CommandLine command = parse_command_line(arguments, table);
    switch (answer_to(command, help, version)) {
    case Answer::Misuse: return {.request = Request::Interview, .unexpected = command.misused_word};
    case Answer::Usage: return {.request = Request::Help, .unexpected = std::nullopt};
    case Answer::Version: return {.request = Request::Version, .unexpected = std::nullopt};
    case Answer::Work: break;
    }
    // Only the first operand is passed on: for `a b` that is a.
    if (!command.operands.empty()) {
        return {.request = Request::Interview, .unexpected = command.operands.front()};
    }
    return {};
}

} // namespace dass42
