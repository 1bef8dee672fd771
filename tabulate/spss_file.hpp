#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/system.hpp"
#include "tabulate/record_check.hpp"

// The study as an SPSS system file (.sav), which SPSS, PSPP and R's haven
// open with the statements, the rating scale's words and the bands'
// names as labels: the table's columns, a case per row, uncompressed,
// little-endian, its strings UTF-8.

namespace dass42 {

// The table's four text columns: file, first_name, last_name, date.
inline constexpr std::size_t spss_text_count = 4;
// Its 48 numbers: the 42 answers, the three totals, the three bands' codes.
inline constexpr std::size_t spss_number_count = 48;

// The study's cases, held until the end: a string variable is as wide as
// its longest value, which the file's dictionary, written first, gives.
// 80 bytes a case besides its texts, before the vectors' room to grow.
struct SpssCases {
    std::size_t count = 0;
    std::string texts;                                 // each case's four texts, one after another
    std::vector<std::size_t> text_ends;                // where each text ends in texts: four a case
    std::vector<std::uint8_t> numbers;                 // spss_number_count a case
    std::array<std::size_t, spss_text_count> widths{}; // each text's longest, in bytes
};

// The record's case: the file's name and the details as the table shows
// them, with no guard against a spreadsheet's formula; the answers, the
// totals, and each band as its code, 1 (Normal) to 5 (Extremely Severe).
void add_case(SpssCases& cases, std::string_view file, const Record& record);

// Whether SPSS can hold every text whole: a string holds at most 32,767
// bytes, which a file's name can pass only on Windows (its long paths).
bool spss_strings_fit(const SpssCases& cases);

// Why the file cannot be saved where they do not fit, as a save's error.
std::error_code spss_string_too_long();

// What the file's header says of its making.
struct SpssMaking {
    std::string_view product; // "dass42-csv 1.1.0", as --version prints it
    LocalClock made;
};

// The whole file, its dictionary then its cases, handed to put a piece at
// a time; its strings fit.
void write_spss_file(const SpssCases& cases, const SpssMaking& making,
                     const std::function<void(std::string_view)>& put);

// The whole file at once.
std::string spss_file(const SpssCases& cases, const SpssMaking& making);

} // namespace dass42
