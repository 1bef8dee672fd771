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
// the options; "-" an operand. Both programs answer --help and --version
// the same way through it.

namespace dass42 {

struct OptionSpec {
    std::string_view long_name;
    char short_name = '\0'; // none where '\0'
    bool takes_file = false;
    // Answered whatever follows it (--help): the command line is read no
    // further, as the GNU tools answer --help when it comes.
    bool ends_the_command_line = false;
};

struct Given {
    std::size_t option = 0;          // its row in the table
    std::optional<std::string> file; // what it was given, where it takes a file
};

struct CommandLine {
    std::vector<Given> options;        // in the order given
    std::vector<std::string> operands; // in the order given
    // The first misuse, in the GNU tools' words ("" if none), and the word
    // it was found in.
    std::string misuse;
    std::string misused_word;
};

CommandLine parse_command_line(std::span<const std::string> arguments, std::span<const OptionSpec> table);

// Whether the option in row `option` of the table was given.
bool given(const CommandLine& command, std::size_t option);

// What both programs answer, in order: a misuse is refused; else --help
// (with --version too, in either order) gives the usage, and --version the
// version; else the program does its work.
enum class Answer { Misuse, Usage, Version, Work };
Answer answer_to(const CommandLine& command, std::size_t help, std::size_t version);

} // namespace dass42
