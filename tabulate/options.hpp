#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "skeleton/options.hpp"

// dass42-csv's command line.

namespace dass42 {

enum CsvOption : std::size_t { csv_output, csv_help, csv_version, csv_bom, csv_summary, csv_report };
inline constexpr std::array<OptionSpec, 6> csv_options{{
    {.long_name = "output", .short_name = 'o', .takes_file = true, .ends_the_command_line = false},
    {.long_name = "help", .short_name = '\0', .takes_file = false, .ends_the_command_line = true},
    {.long_name = "version", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
    {.long_name = "bom", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
    {.long_name = "summary", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
    {.long_name = "report", .short_name = '\0', .takes_file = true, .ends_the_command_line = false},
}};

// What dass42-csv's command line asks it to do.
struct Options {
    bool bom = false;                  // --bom: the table starts with a UTF-8 byte-order mark
    bool summary = false;              // --summary: the study's figures instead of the table
    std::optional<std::string> output; // -o FILE, --output=FILE: the last one given
    std::optional<std::string> report; // --report=FILE: the study's page, the last one given
    std::vector<std::string> files;    // in the order given; none means standard input
};

Options options_from(const CommandLine& command);

} // namespace dass42
