#include "tabulate/options.hpp"

#include <array>
#include <string_view>

#include <getopt.h>

#include "report/characters.hpp"

namespace dass42 {

namespace {

constexpr int help_option = 'h';
constexpr int version_option = 'V';

// What getopt_long refused, said as the GNU tools say it; the option as
// typed, with its control characters escaped.
std::string misuse_of(std::string_view typed, int option)
{
    if (option == 'o') {
        return "option '" + escaped_for_message(typed) + "' requires a file";
    }
    if (typed.starts_with("--")) {
        return "unrecognized option '" + escaped_for_message(typed) + "'";
    }
    return "invalid option -- '" + escaped_for_message(std::string(1, static_cast<char>(option))) + "'";
}

} // namespace

Options parse_options(int argc, char** argv)
{
    static constexpr std::array<option, 4> long_options{{
        {"output", required_argument, nullptr, 'o'},
        {"help", no_argument, nullptr, help_option},
        {"version", no_argument, nullptr, version_option},
        {nullptr, 0, nullptr, 0},
    }};
    Options options;
    // The messages are this program's own, in its own form.
    opterr = 0;
    optind = 1;
    for (int option = 0; (option = ::getopt_long(argc, argv, "o:", long_options.data(), nullptr)) != -1;) {
        switch (option) {
        case 'o': options.output = optarg; break;
        case help_option: options.help = true; break;
        case version_option: options.version = true; break;
        default: options.misuse = misuse_of(argv[optind - 1], optopt); return options;
        }
    }
    options.files.assign(argv + optind, argv + argc);
    return options;
}

} // namespace dass42
