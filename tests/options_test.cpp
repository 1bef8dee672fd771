// dass42-csv's command line, as GNU's getopt_long takes one.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tabulate/options.hpp"

namespace dass42::test {
namespace {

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
        {{"--b", "a"}, std::nullopt, {"a"}, "", false, false, true},
        {{"-o", "x", "-o", "y"}, "y", {}, ""},
        // The file's name runs from the first =, and may hold more.
        {{"--output=a=b.csv"}, "a=b.csv", {}, ""},
        {{"-oa=b.csv"}, "a=b.csv", {}, ""},
        // --help is answered whatever follows it, as the GNU tools answer
        // it: nothing after it is read.
        {{"--help", "--table", "-x"}, std::nullopt, {}, "", true},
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
    });
    for (const Parsed& c : cases) {
        const Options options = parse_options(c.arguments);
        const std::string name = c.arguments.front();
        EXPECT_EQ(options.output, c.output) << name;
        EXPECT_EQ(options.files, c.files) << name;
        EXPECT_EQ(options.misuse, c.misuse) << name;
        EXPECT_EQ(options.help, c.help) << name;
        EXPECT_EQ(options.version, c.version) << name;
        EXPECT_EQ(options.bom, c.bom) << name;
    }
}

} // namespace
} // namespace dass42::test
