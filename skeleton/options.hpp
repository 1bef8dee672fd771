#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line as GNU's getopt_long takes one, each program passing
// its own options: a long option by any prefix that names it alone, its
// file after = or in the next word; a short option's file in the rest of
// its word or the next; options and operands in any order; "--" ending
// the options; "-" an operand. Every program answers --help, --version
// and a misuse the same way through it.

namespace dass42 {

struct OptionSpec {
    std::string_view long_name;
    char short_name = '\0'; // none where '\0'
    bool takes_file = false;
    // Answered whatever follows it (--help): the command line is read no
    // further, as the GNU tools answer --help when it comes.
    bool ends_the_command_line = false;
};

// The rows every program's table has: --help, answered whatever follows
// it, and --version.
inline constexpr OptionSpec help_option{
    .long_name = "help", .short_name = '\0', .takes_file = false, .ends_the_command_line = true};
inline constexpr OptionSpec version_option{
    .long_name = "version", .short_name = '\0', .takes_file = false, .ends_the_command_line = false};

struct Given {
    std::size_t option = 0;          // its row in the table
    std::optional<std::string> file; // what it was given, where it takes a file
};

// A command line not understood, in the GNU tools' words: the program's
// own, around the word (or letter) typed, which is text from outside.
struct Misuse {
    std::string_view before; // "unrecognized option '"
    std::string typed;       // "--table"
    std::string after;       // "'", or what follows, which names no more than the table's options
};

struct CommandLine {
    std::vector<Given> options;        // in the order given
    std::vector<std::string> operands; // in the order given
    std::optional<Misuse> misuse;      // the first, if any
};

CommandLine parse_command_line(std::span<const std::string> arguments, std::span<const OptionSpec> table);

// Whether the option in row `option` of the table was given.
bool given(const CommandLine& command, std::size_t option);

// What a program's command line is, each program's own: its option table,
// the rows of --help and --version in it, its usage and version texts,
// and whether it takes operands.
struct ProgramCommandLine {
    std::span<const OptionSpec> options;
    std::size_t help = 0;
    std::size_t version = 0;
    std::string_view usage;
    std::string_view version_text;
    bool takes_operands = false;
};

// The command line read by the program's table, and the status to end
// with where it was answered before any work, as every program here
// answers it: a misuse, in the GNU tools' words (an operand where none is
// taken: "extra operand 'X'"), said with where help is, status 2; else
// --help (with --version too, in either order) with the usage, and
// --version with the version, written to standard output.
struct Answered {
    CommandLine command;
    std::optional<int> status; // none where the program goes on to its work
};
Answered answer_command_line(std::span<const std::string> arguments, const ProgramCommandLine& program);

} // namespace dass42
