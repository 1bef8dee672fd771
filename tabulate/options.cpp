#include "tabulate/options.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "characters/characters.hpp"

namespace dass42 {

namespace {

// The long options, as GNU's getopt_long takes them: each may be
// abbreviated to any prefix that names it alone.
enum class Long { Output, Help, Version, Bom };
struct LongOption {
    std::string_view name;
    Long option;
};
inline constexpr std::array<LongOption, 4> long_options{{
    {"output", Long::Output},
    {"help", Long::Help},
    {"version", Long::Version},
    {"bom", Long::Bom},
}};

std::string requires_a_file(std::string_view typed)
{
    return "option '" + escaped_for_message(typed) + "' requires a file";
}

// The long option `typed` (after its "--", before any "=") names: the one
// it spells out, or the one it alone begins.
const LongOption* long_option_named(std::string_view typed)
{
    const LongOption* found = nullptr;
    for (const LongOption& candidate : long_options) {
        if (candidate.name == typed) {
            return &candidate;
        }
        if (candidate.name.starts_with(typed)) {
            if (found != nullptr) {
                return nullptr;
            }
            found = &candidate;
        }
    }
    return found;
}

// The file an option needs: what follows `from` in its own word, or,
// where `from` is npos, the next word, which is then taken; none if there
// is no next word.
std::optional<std::string> file_for(const std::string& word, std::size_t from, std::span<const std::string> arguments,
                                    std::size_t& at)
{
    if (from != std::string::npos) {
        return word.substr(from);
    }
    if (at + 1 < arguments.size()) {
        return arguments[++at];
    }
    return std::nullopt;
}

// Takes the long option at arguments[at]; false, with the misuse said,
// if it is none or lacks its file.
bool take_long_option(std::span<const std::string> arguments, std::size_t& at, Options& options)
{
    const std::string& argument = arguments[at];
    const std::size_t equals = argument.find('=');
    const LongOption* option = long_option_named(std::string_view(argument).substr(2, equals - 2));
    if (option == nullptr || (option->option != Long::Output && equals != std::string::npos)) {
        options.misuse = "unrecognized option '" + escaped_for_message(argument) + "'";
        return false;
    }
    switch (option->option) {
    case Long::Help: options.help = true; break;
    case Long::Version: options.version = true; break;
    case Long::Bom: options.bom = true; break;
    case Long::Output:
        options.output = file_for(argument, equals == std::string::npos ? equals : equals + 1, arguments, at);
        if (!options.output) {
            options.misuse = requires_a_file(argument);
            return false;
        }
        break;
    }
    return true;
}

// Takes the short option at arguments[at]: -o, the only one, takes the
// rest of its word as its file, or else the next word.
bool take_short_option(std::span<const std::string> arguments, std::size_t& at, Options& options)
{
    const std::string& argument = arguments[at];
    if (argument[1] != 'o') {
        options.misuse = "invalid option -- '" + escaped_for_message(argument.substr(1, 1)) + "'";
        return false;
    }
    options.output = file_for(argument, argument.size() > 2 ? 2 : std::string::npos, arguments, at);
    if (!options.output) {
        options.misuse = requires_a_file(argument);
        return false;
    }
    return true;
}

} // namespace

// GNU's getopt_long with the short options "o:": options and files in any
// order, "--" ending the options, "-" a file; the messages are this
// program's own, in the GNU tools' form.
Options parse_options(std::span<const std::string> arguments)
{
    Options options;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--") {
            options.files.insert(options.files.end(), arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                 arguments.end());
            break;
        }
        if (argument.size() < 2 || argument.front() != '-') {
            options.files.push_back(argument);
        } else if (!(argument.starts_with("--") ? take_long_option(arguments, at, options)
                                                : take_short_option(arguments, at, options))) {
            return options;
        }
    }
    return options;
}

} // namespace dass42
