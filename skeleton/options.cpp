#include "skeleton/options.hpp"

#include <algorithm>

#include "skeleton/program.hpp"

namespace dass42 {

namespace {

// The row of the long option `typed` (after its "--", before any "=")
// names: the one it spells out, or the one it alone begins.
std::optional<std::size_t> long_option_named(std::string_view typed, std::span<const OptionSpec> table)
{
    // With rows "input" and "include", "inp" finds the first, while "in" begins both and finds
    // none.
    std::optional<std::size_t> found;
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (table[row].long_name == typed) {
            return row;
        }
        if (table[row].long_name.starts_with(typed)) {
            if (found) {
                return std::nullopt;
            }
            found = row;
        }
    }
    return found;
}

// The long options a name of several begins, as getopt lists them after
// "possibilities:"; empty where it begins one or none, or is empty (it
// then names none, as an unknown name does).
std::string possibilities(std::string_view typed, std::span<const OptionSpec> table)
{
    std::string listed;
    std::size_t begun = 0;
    for (const OptionSpec& row : table) {
        if (row.long_name.starts_with(typed)) {
            listed += " '--" + std::string(row.long_name) + "'";
            ++begun;
        }
    }
    return typed.empty() || begun < 2 ? std::string() : listed;
}

std::optional<std::size_t> short_option_named(char typed, std::span<const OptionSpec> table)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const OptionSpec& row) { return row.short_name == typed; });
    // A row whose short_name is '\0' can therefore not be chosen by a short option.
    if (typed == '\0' || found == table.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - table.begin());
}

// The file an option needs: what follows `from` in its own word, or,
// where `from` is npos, the next word, which is then taken; none if there
// is no next word, or the file's name is empty.
std::optional<std::string> file_for(const std::string& word, std::size_t from, std::span<const std::string> arguments,
                                    std::size_t& at)
{
    std::optional<std::string> file;
    if (from != std::string::npos) {
        file = word.substr(from);
    } else if (at + 1 < arguments.size()) {
        // The next word is taken whatever it looks like, even if it starts with a dash.
        file = arguments[++at];
    }
    if (file && file->empty()) {
        return std::nullopt;
    }
    return file;
}

// Keeps the first misuse; false, to stop.
bool refuse(CommandLine& command, std::string_view before, std::string typed, std::string after)
{
    command.misuse = Misuse{.before = before, .typed = std::move(typed), .after = std::move(after)};
    return false;
}

bool refuse_without_file(CommandLine& command, const std::string& word)
{
    return refuse(command, "option '", word, "' requires a file");
}

bool take_long_option(std::span<const std::string> arguments, std::size_t& at, std::span<const OptionSpec> table,
                      CommandLine& command)
{
    const std::string& word = arguments[at];
    const std::size_t equals = word.find('=');
    const std::string_view name = std::string_view(word).substr(2, equals - 2);
    const std::optional<std::size_t> row = long_option_named(name, table);
    if (const std::string listed = row ? std::string() : possibilities(name, table); !listed.empty()) {
        return refuse(command, "option '", word, "' is ambiguous; possibilities:" + listed);
    }
    if (!row || (!table[*row].takes_file && equals != std::string::npos)) {
        return refuse(command, "unrecognized option '", word, "'");
    }
    Given option{.option = *row, .file = std::nullopt};
    if (table[*row].takes_file) {
        option.file = file_for(word, equals == std::string::npos ? equals : equals + 1, arguments, at);
        if (!option.file) {
            return refuse_without_file(command, word);
        }
    }
    command.options.push_back(std::move(option));
    return true;
}

// A word of short options, walked as getopt walks one: each letter an
// option, until one that takes a file, which is the rest of the word or
// else the next word; an unknown letter is refused where it stands.
bool take_short_options(std::span<const std::string> arguments, std::size_t& at, std::span<const OptionSpec> table,
                        CommandLine& command)
{
    const std::string& word = arguments[at];
    for (std::size_t letter = 1; letter < word.size(); ++letter) {
        const std::optional<std::size_t> row = short_option_named(word[letter], table);
        if (!row) {
            return refuse(command, "invalid option -- '", word.substr(letter, 1), "'");
        }
        Given option{.option = *row, .file = std::nullopt};
        const bool takes_file = table[*row].takes_file;
        if (takes_file) {
            option.file = file_for(word, letter + 1 < word.size() ? letter + 1 : std::string::npos, arguments, at);
            if (!option.file) {
                return refuse(command, "option '-", word.substr(letter, 1), "' requires a file");
            }
        }
        command.options.push_back(std::move(option));
        if (takes_file || table[*row].ends_the_command_line) {
            break;
        }
    }
    return true;
}

} // namespace

CommandLine parse_command_line(std::span<const std::string> arguments, std::span<const OptionSpec> table)
{
    CommandLine command;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& word = arguments[at];
        if (word == "--") {
            command.operands.insert(command.operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                    arguments.end());
            break;
        }
        if (word.size() < 2 || word.front() != '-') {
            command.operands.push_back(word);
        } else if (!(word.starts_with("--") ? take_long_option(arguments, at, table, command)
                                            : take_short_options(arguments, at, table, command)) ||
                   table[command.options.back().option].ends_the_command_line) {
            break;
        }
    }
    return command;
}

bool given(const CommandLine& command, std::size_t option)
{
    return std::any_of(command.options.begin(), command.options.end(),
                       [&](const Given& each) { return each.option == option; });
}

Answered answer_command_line(std::span<const std::string> arguments, const ProgramCommandLine& program)
{
    Answered answered{.command = parse_command_line(arguments, program.options), .status = std::nullopt};
    const CommandLine& command = answered.command;
    if (command.misuse) {
        report_misuse({command.misuse->before, Outside{command.misuse->typed}, Part{command.misuse->after}});
        answered.status = misused;
    } else if (given(command, program.help)) {
        answered.status = answer_with(program.usage);
    } else if (given(command, program.version)) {
        answered.status = answer_with(program.version_text);
    } else if (!program.takes_operands && !command.operands.empty()) {
        report_misuse({"extra operand '", Outside{command.operands.front()}, "'"});
        answered.status = misused;
    }
    return answered;
}

} // namespace dass42
