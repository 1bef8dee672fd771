/*
 * Holds the constant data that main.cpp hands to answer_command_line: the option table, the
 * positions of two entries in it, and the usage text. Nothing here parses arguments or writes
 * output.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "skeleton/options.hpp"

// dass42's command line: no operand, and --help and --version alone.

namespace dass42 {

enum DassOption : std::size_t { dass42_help, dass42_version };
inline constexpr std::array<OptionSpec, 2> questionnaire_options{help_option, version_option};

// The result file's name is spelled out here, while main.cpp passes result_file_name, so a change
// to either needs the other.
inline constexpr std::string_view usage = "Usage: dass42\n"
                                          "       dass42 --help | --version\n"
                                          "\n"
                                          "Administers the DASS-42 questionnaire to one participant: asks the 42\n"
                                          "statements on standard output, reads a rating from 0 to 3 for each from\n"
                                          "standard input, then shows the depression, anxiety and stress totals with\n"
                                          "their severity bands and saves them, with every answer, to\n"
                                          "dass42result.txt in the working directory.\n"
                                          "\n"
                                          "Exit status:\n"
                                          "  0  all 42 statements were answered and the results were shown and saved,\n"
                                          "     or this usage or the version was written\n"
                                          "  1  the questionnaire was not completed, the results could not be saved\n"
                                          "     or shown, or this usage or the version could not be written\n"
                                          "  2  an argument was not understood\n"
                                          "\n"
                                          "See dass42(1).\n";

} // namespace dass42
