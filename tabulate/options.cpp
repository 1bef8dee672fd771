#include "tabulate/options.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "report/characters.hpp"

namespace dass42 {

namespace {

// The long options, as GNU's getopt_long takes them: each may be
// abbreviated to any prefix that names it alone.
enum class Long { Output, Help, Version };
struct LongOption {
    std::string_view name;
    Long option;
};
inline constexpr std::array<LongOption, 3> long_options{{
    {"output", Long::Output},
    {"help", Long::Help},
    {"version", Long::Version},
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

} // namespace

// GNU's getopt_long with the short options "o:": options and files in any
// order, "--" ending the options, "-" a file; the messages are this
// program's own, in the GNU tools' form.
Options parse_options(std::span<const std::string> arguments)
{
    Options options;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        const bool has_next = at + 1 < arguments.size();
        if (argument == "--") {
            options.files.insert(options.files.end(), arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                 arguments.end());
            break;
        }
        if (argument.size() < 2 || argument.front() != '-') {
            options.files.push_back(argument);
            continue;
        }
        if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            const std::string_view typed = std::string_view(argument).substr(0, equals);
            const LongOption* option = long_option_named(typed.substr(2));
            if (option == nullptr || (option->option != Long::Output && equals != std::string::npos)) {
                options.misuse = "unrecognized option '" + escaped_for_message(argument) + "'";
                return options;
            }
            switch (option->option) {
            case Long::Help: options.help = true; break;
            case Long::Version: options.version = true; break;
            case Long::Output:
                if (equals != std::string::npos) {
                    options.output = argument.substr(equals + 1);
                } else if (has_next) {
                    options.output = arguments[++at];
                } else {
                    options.misuse = requires_a_file(argument);
                    return options;
                }
                break;
            }
            continue;
        }
        // Short options, possibly several in one word; -o takes the rest of
        // the word as its file, or else the next word.
        for (std::size_t letter = 1; letter < argument.size(); ++letter) {
            if (argument[letter] != 'o') {
                options.misuse = "invalid option -- '" + escaped_for_message(argument.substr(letter, 1)) + "'";
                return options;
            }
            if (letter + 1 < argument.size()) {
                options.output = argument.substr(letter + 1);
            } else if (has_next) {
                options.output = arguments[++at];
            } else {
                options.misuse = requires_a_file(argument);
                return options;
            }
            break;
        }
    }
    return options;
}

} // namespace dass42
