#include "tabulate/options.hpp"

#include <array>

#include "skeleton/options.hpp"

namespace dass42 {

namespace {

enum Row : std::size_t { output, help, version, bom };
inline constexpr std::array<OptionSpec, 4> table{{
    {.long_name = "output", .short_name = 'o', .takes_file = true, .ends_the_command_line = false},
    {.long_name = "help", .short_name = '\0', .takes_file = false, .ends_the_command_line = true},
    {.long_name = "version", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
    {.long_name = "bom", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
}};

} // namespace

Options parse_options(std::span<const std::string> arguments)
{
    const CommandLine command = parse_command_line(arguments, table);
    Options options;
    options.misuse = command.misuse;
    options.files = command.operands;
    for (const Given& option : command.options) {
        switch (option.option) {
        case output: options.output = option.file; break;
        case help: options.help = true; break;
        case version: options.version = true; break;
        case bom: options.bom = true; break;
        default: break;
        }
    }
    return options;
}

} // namespace dass42
