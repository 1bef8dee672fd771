// The command lines of the programs, as GNU's getopt_long takes one: each
// program's table read by the one parser, and what it makes of the words.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "skeleton/options.hpp"
#include "skeleton/program.hpp"
#include "tabulate/options.hpp"

namespace dass42::test {
namespace {

// The misuse as a message shows it ("" if none): the typed word escaped
// by the reporter, as the programs show it.
std::string said(const CommandLine& command)
{
    if (!command.misuse) {
        return "";
    }
    std::ostringstream err;
    report(err, {command.misuse->before, Outside{command.misuse->typed}, Part{command.misuse->after}});
    const std::string line = err.str();
    // After the program's name, which no program_main has set here.
    const std::size_t from = line.find(": ") + 2;
    return line.substr(from, line.size() - from - 1);
}

struct Parsed {
    std::vector<std::string> arguments;
    std::optional<std::string> output;
    std::vector<std::string> files;
    std::string misuse;
    bool help = false;
    bool version = false;
    bool bom = false;
};

TEST(Options, ArgumentsAreTakenAsTheGnuToolsTakeThem)
{
    const auto cases = std::to_array<Parsed>({
        {{"-o", "t.csv", "a", "b"}, "t.csv", {"a", "b"}, ""},
        {{"-ot.csv", "a"}, "t.csv", {"a"}, ""},
        {{"a", "--output=t.csv", "b"}, "t.csv", {"a", "b"}, ""},
        {{"--output", "t.csv"}, "t.csv", {}, ""},
        {{"--o=t.csv"}, "t.csv", {}, ""},
        {{"--o", "--bom"}, "--bom", {}, ""},
        {{"-o", "-"}, "-", {}, ""},
        {{"-", "a"}, std::nullopt, {"-", "a"}, ""},
        {{"--", "-o", "--help"}, std::nullopt, {"-o", "--help"}, ""},
        {{"a", "--", "--"}, std::nullopt, {"a", "--"}, ""},
        {{"--he"}, std::nullopt, {}, "", true},
        {{"--vers"}, std::nullopt, {}, "", false, true},
        {{"--vers", "extra"}, std::nullopt, {"extra"}, "", false, true},
        {{"extra", "--help"}, std::nullopt, {"extra"}, "", true},
        {{"--b", "a"}, std::nullopt, {"a"}, "", false, false, true},
        {{"-o", "x", "-o", "y"}, "y", {}, ""},
        // The file's name runs from the first =, and may hold more.
        {{"--output=a=b.csv"}, "a=b.csv", {}, ""},
        {{"-oa=b.csv"}, "a=b.csv", {}, ""},
        // --help is answered whatever follows it, as the GNU tools answer
        // it: nothing after it is read.
        {{"--help", "--table", "-x"}, std::nullopt, {}, "", true},
        {{"--help", "extra"}, std::nullopt, {}, "", true},
        {{"--help", "--version"}, std::nullopt, {}, "", true, false},
        {{"--version", "--help"}, std::nullopt, {}, "", true, true},
        {{"--table", "--help"}, std::nullopt, {}, "unrecognized option '--table'"},
        // Refused: the first misuse is the one said.
        {{"-xyz"}, std::nullopt, {}, "invalid option -- 'x'"},
        {{"-\x1B"}, std::nullopt, {}, R"(invalid option -- '\x1b')"},
        {{"--table"}, std::nullopt, {}, "unrecognized option '--table'"},
        // An empty name begins every long option: it names none alone.
        {{"--=t.csv"}, std::nullopt, {}, "unrecognized option '--=t.csv'"},
        {{"--help=x"}, std::nullopt, {}, "unrecognized option '--help=x'"},
        {{"--bom=yes"}, std::nullopt, {}, "unrecognized option '--bom=yes'"},
        {{"--helpx"}, std::nullopt, {}, "unrecognized option '--helpx'"},
        {{"-o"}, std::nullopt, {}, "option '-o' requires a file"},
        // An empty name names no file.
        {{"-o", "", "a"}, std::nullopt, {}, "option '-o' requires a file"},
        {{"--output=", "a"}, std::nullopt, {}, "option '--output=' requires a file"},
        {{"a", "--output"}, std::nullopt, {"a"}, "option '--output' requires a file"},
        {{"--table", "-x"}, std::nullopt, {}, "unrecognized option '--table'"},
        // What a refused word holds is shown by its bytes where it could
        // steer the terminal, hide, or read in another order, and a
        // backslash doubled, so that no word passes for another.
        {{"--a\nb"}, std::nullopt, {}, R"(unrecognized option '--a\x0ab')"},
        // A typed backslash is doubled where it separates no names, so that
        // it cannot pass for an escaped byte; on Windows it stays a path's.
        {{"--a\\x0ab"},
         std::nullopt,
         {},
         backslash_in_messages() == Backslash::doubled ? R"(unrecognized option '--a\\x0ab')"
                                                       : R"(unrecognized option '--a\x0ab')"},
        {{"--help\xE2\x80\x8B"}, std::nullopt, {}, R"(unrecognized option '--help\xe2\x80\x8b')"},
        {{"--\x1b]0;owned\x07"}, std::nullopt, {}, R"(unrecognized option '--\x1b]0;owned\x07')"},
        {{"--\x7f\xc2\x9b\xc2\xa0\xc3\xa9"},
         std::nullopt,
         {},
         "unrecognized option '--\\x7f\\xc2\\x9b\xc2\xa0\xc3\xa9'"},
        {{"--\x9b\xe9\xc0\xaf\xed\xa0\x80|\xe2\x80\xae"
          "21"},
         std::nullopt,
         {},
         R"(unrecognized option '--\x9b\xe9\xc0\xaf\xed\xa0\x80|\xe2\x80\xae21')"},
    });
    for (const Parsed& c : cases) {
        const CommandLine command = parse_command_line(c.arguments, csv_options);
        const Options options = options_from(command);
        const std::string name = c.arguments.front();
        EXPECT_EQ(options.output, c.output) << name;
        EXPECT_EQ(options.files, c.files) << name;
        EXPECT_EQ(said(command), c.misuse) << name;
        EXPECT_EQ(given(command, csv_help), c.help) << name;
        EXPECT_EQ(given(command, csv_version), c.version) << name;
        EXPECT_EQ(options.bom, c.bom) << name;
    }
}

// --summary and --report, as every other long option is taken.
TEST(Options, SummaryAndReportAreTakenAsLongOptions)
{
    struct Case {
        std::vector<std::string> arguments;
        bool summary;
        std::optional<std::string> report;
        std::vector<std::string> files;
        std::string misuse;
    };
    const auto cases = std::to_array<Case>({
        {{"--summary", "a"}, true, std::nullopt, {"a"}, ""},
        {{"--su", "--report=r.html"}, true, "r.html", {}, ""},
        {{"--report", "r.html", "a"}, false, "r.html", {"a"}, ""},
        {{"--rep=x", "--report=y"}, false, "y", {}, ""},
        {{"--report"}, false, std::nullopt, {}, "option '--report' requires a file"},
        {{"--report="}, false, std::nullopt, {}, "option '--report=' requires a file"},
        {{"--summary=yes"}, false, std::nullopt, {}, "unrecognized option '--summary=yes'"},
    });
    for (const Case& c : cases) {
        const CommandLine command = parse_command_line(c.arguments, csv_options);
        const Options options = options_from(command);
        EXPECT_EQ(options.summary, c.summary) << c.arguments.front();
        EXPECT_EQ(options.report, c.report) << c.arguments.front();
        EXPECT_EQ(options.files, c.files) << c.arguments.front();
        EXPECT_EQ(said(command), c.misuse) << c.arguments.front();
    }
}

// --sav takes a file as --report does; "--s" now begins two options
// (--summary and --sav), so it names neither, and says so as getopt does.
TEST(Options, SavIsTakenAsALongOption)
{
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> sav;
        bool summary;
        std::string misuse;
    };
    for (const Case& c : std::to_array<Case>({
             {{"--sav=s.sav", "a"}, "s.sav", false, ""},
             {{"--sa", "x.sav", "--su"}, "x.sav", true, ""},
             {{"--sav=a", "--sav=b"}, "b", false, ""},
             {{"--s=x"}, std::nullopt, false, "option '--s=x' is ambiguous; possibilities: '--summary' '--sav'"},
             {{"--s"}, std::nullopt, false, "option '--s' is ambiguous; possibilities: '--summary' '--sav'"},
             {{"--sav"}, std::nullopt, false, "option '--sav' requires a file"},
         })) {
        const CommandLine command = parse_command_line(c.arguments, csv_options);
        const Options options = options_from(command);
        EXPECT_EQ(options.sav, c.sav) << c.arguments.front();
        EXPECT_EQ(options.summary, c.summary) << c.arguments.front();
        EXPECT_EQ(said(command), c.misuse) << c.arguments.front();
    }
}

// dass42 knows --help and --version alone, in the same words; what it
// does with an operand is the skeleton's answer, which its runs show.
TEST(Options, Dass42KnowsHelpAndVersionAlone)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> operands;
        std::string misuse;
        bool help = false;
        bool version = false;
    };
    const auto cases = std::to_array<Case>({
        {{"--he"}, {}, "", true},
        {{"--vers", "extra"}, {"extra"}, "", false, true},
        {{"--", "--help"}, {"--help"}, ""},
        {{"-"}, {"-"}, ""},
        {{"--bom"}, {}, "unrecognized option '--bom'"},
        {{"-o", "t.csv"}, {}, "invalid option -- 'o'"},
        {{"--help=x"}, {}, "unrecognized option '--help=x'"},
    });
    for (const Case& c : cases) {
        const CommandLine command = parse_command_line(c.arguments, questionnaire_options);
        EXPECT_EQ(command.operands, c.operands) << c.arguments.front();
        EXPECT_EQ(said(command), c.misuse) << c.arguments.front();
        EXPECT_EQ(given(command, dass42_help), c.help) << c.arguments.front();
        EXPECT_EQ(given(command, dass42_version), c.version) << c.arguments.front();
    }
}

// A word of short options is walked letter by letter, as getopt walks
// one: each an option until one that takes a file, whose file is the rest
// of the word or else the next word; an unknown letter is refused where it
// stands, even after a valid one.
TEST(Options, ShortOptionsClusterAsTheGnuToolsClusterThem)
{
    enum Row : std::size_t { all, brief, output };
    constexpr std::array<OptionSpec, 3> table{{
        {.long_name = "all", .short_name = 'a', .takes_file = false, .ends_the_command_line = false},
        {.long_name = "brief", .short_name = 'b', .takes_file = false, .ends_the_command_line = false},
        {.long_name = "output", .short_name = 'o', .takes_file = true, .ends_the_command_line = false},
    }};
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::size_t> options;
        std::optional<std::string> file;
        std::vector<std::string> operands;
        std::string misuse;
    };
    const auto cases = std::to_array<Case>({
        {{"-ab"}, {all, brief}, std::nullopt, {}, ""},
        {{"-ba", "x"}, {brief, all}, std::nullopt, {"x"}, ""},
        {{"-aof"}, {all, output}, "f", {}, ""},
        {{"-ao", "f", "x"}, {all, output}, "f", {"x"}, ""},
        {{"-aob"}, {all, output}, "b", {}, ""},
        {{"-abx"}, {all, brief}, std::nullopt, {}, "invalid option -- 'x'"},
        {{"-xa"}, {}, std::nullopt, {}, "invalid option -- 'x'"},
        // A letter is a byte, as getopt takes it: the first of e-acute's two.
        {{"-a\xC3\xA9"}, {all}, std::nullopt, {}, R"(invalid option -- '\xc3')"},
        {{"-ao"}, {all}, std::nullopt, {}, "option '-o' requires a file"},
        {{"-o"}, {}, std::nullopt, {}, "option '-o' requires a file"},
    });
    for (const Case& c : cases) {
        const CommandLine command = parse_command_line(c.arguments, table);
        std::vector<std::size_t> options;
        std::optional<std::string> file;
        for (const Given& option : command.options) {
            options.push_back(option.option);
            if (option.file) {
                file = option.file;
            }
        }
        EXPECT_EQ(options, c.options) << c.arguments.front();
        EXPECT_EQ(file, c.file) << c.arguments.front();
        EXPECT_EQ(command.operands, c.operands) << c.arguments.front();
        EXPECT_EQ(said(command), c.misuse) << c.arguments.front();
    }
}

} // namespace
} // namespace dass42::test
