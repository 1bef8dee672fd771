/*
 * Sets out the command line of dass42-csv in forms that have to agree: rows for the parser, an
 * enumeration that names those rows, and the usage text. What the parser finds goes through
 * options_from into an Options, the plain value the rest of the run works from. A new option
 * therefore needs an enumerator, a row, a field, a branch in options_from and its lines in the
 * usage.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "skeleton/options.hpp"

// dass42-csv's command line.

namespace dass42 {

// Each value is the place of the option's row in csv_options: csv_output is 0, csv_bom 3 and
// csv_sav 8. options_from compares against these values, so moving an enumerator without its row
// would make one option act as another.
enum CsvOption : std::size_t {
    csv_output,
    csv_help,
    csv_version,
    csv_bom,
    csv_summary,
    csv_report,
    csv_follow_up,
    csv_items,
    csv_sav
};
// The rows follow CsvOption's order, not the usage's. A short name of '\0' stands for none. The
// rows that take a file are the ones whose file options_from reads. The size is written out, so a
// tenth row does not compile until it is raised.
inline constexpr std::array<OptionSpec, 9> csv_options{{
    {.long_name = "output", .short_name = 'o', .takes_file = true, .ends_the_command_line = false},
    help_option,
    version_option,
    {.long_name = "bom", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
    {.long_name = "summary", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
    {.long_name = "report", .short_name = '\0', .takes_file = true, .ends_the_command_line = false},
    {.long_name = "follow-up", .short_name = '\0', .takes_file = true, .ends_the_command_line = false},
    {.long_name = "items", .short_name = '\0', .takes_file = false, .ends_the_command_line = false},
    {.long_name = "sav", .short_name = '\0', .takes_file = true, .ends_the_command_line = false},
}};

// The rows above cannot say that --bom and --summary exclude each other; misuse_of checks that
// once the parsing is done. The exit statuses told here are the ones run returns, so a change
// there has to be made here too.
inline constexpr std::string_view csv_usage =
    "Usage: dass42-csv [-o FILE | --output=FILE] [--bom | --summary] [--items]\n"
    "                  [--report=FILE] [--follow-up=FILE] [--sav=FILE] [FILE...]\n"
    "       dass42-csv --help | --version\n"
    "\n"
    "Turns result files saved by dass42 into one CSV table: a header row, then\n"
    "a row for each FILE that is, byte for byte, a record dass42 wrote, with\n"
    "its details, its 42 answers, its totals and their bands. FILE - or no\n"
    "FILE at all reads standard input. A file that is no such record is named\n"
    "on standard error and gets no row.\n"
    "\n"
    "  -o, --output=FILE  write the table to FILE, replaced whole and private to\n"
    "                     you, instead of to standard output\n"
    "      --bom          start the table with a UTF-8 byte-order mark, which\n"
    "                     Excel needs to read it as UTF-8\n"
    "      --summary      write the study's figures instead of the table: how\n"
    "                     many took part, each subscale's mean, deviation,\n"
    "                     median, range and Cronbach's alpha, and how many\n"
    "                     fall in each band\n"
    "      --items        write each statement's figures instead of the table\n"
    "                     (after the summary, with --summary): its mean,\n"
    "                     deviation, answers' counts, correlation with the rest\n"
    "                     of its subscale, and the subscale's alpha without it\n"
    "      --report=FILE  also write the study on one page, in HTML, to FILE,\n"
    "                     replaced whole and private to you: the figures, a\n"
    "                     chart of each subscale, and who has a Severe or\n"
    "                     Extremely Severe band, by name\n"
    "      --follow-up=FILE\n"
    "                     also write the table's rows of those with a Severe or\n"
    "                     Extremely Severe band, most severe first, to FILE,\n"
    "                     replaced whole and private to you\n"
    "      --sav=FILE     also write the table as an SPSS file to FILE, with the\n"
    "                     statements, the rating scale and the bands as labels,\n"
    "                     replaced whole and private to you\n"
    "\n"
    "Exit status:\n"
    "  0  every file made a row, and the table (or the summary), the report,\n"
    "     the follow-up list and the SPSS file were written\n"
    "  1  a file was refused; or no file made a row, and the files of -o,\n"
    "     --report, --follow-up and --sav are left as they were; or the table\n"
    "     (the summary, the report, the follow-up list, the SPSS file, this\n"
    "     usage, or the version) could not be written\n"
    "  2  an option was not understood, or FILE of -o, --report, --follow-up or\n"
    "     --sav is not a regular file, is one of the files to read or where\n"
    "     standard output or standard error goes, or two of them name one file:\n"
    "     each is left as it is, and nothing is read\n"
    "\n"
    "See dass42-csv(1).\n";

// What dass42-csv's command line asks it to do.
struct Options {
    // Cannot stand beside summary or items: misuse_of ends the run first.
    bool bom = false;                     // --bom: the table starts with a UTF-8 byte-order mark
    bool summary = false;                 // --summary: the study's figures instead of the table
    // May be set together with summary; put_study then writes the summary first.
    bool items = false;                   // --items: each statement's figures instead of the table
    // Empty means the table goes to standard output, which run then closes and checks. For the
    // three files below, empty means the file is not made.
    std::optional<std::string> output;    // -o FILE, --output=FILE: the last one given
    std::optional<std::string> report;    // --report=FILE: the study's page, the last one given
    std::optional<std::string> follow_up; // --follow-up=FILE: the rows of those followed up, the last one given
    std::optional<std::string> sav;       // --sav=FILE: the study as an SPSS file, the last one given
    // Names given twice stay twice here. When there are none, run adds the name of standard input
    // before the files are looked up.
    std::vector<std::string> files;       // in the order given; none means standard input
};

// Refuses nothing and reports nothing: it expects a command line the parser has accepted, and
// leaves combinations that cannot be done to misuse_of.
Options options_from(const CommandLine& command);

} // namespace dass42
