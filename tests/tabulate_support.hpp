#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.hpp"

// What the tests of dass42-csv share: its table's header, a row, and ways
// to make records with the built dass42 and to run dass42-csv over them.

namespace dass42::test {

inline const std::string header =
    "file,first_name,last_name,date,q1,q2,q3,q4,q5,q6,q7,q8,q9,q10,q11,q12,q13,q14,q15,q16,q17,"
    "q18,q19,q20,q21,q22,q23,q24,q25,q26,q27,q28,q29,q30,q31,q32,q33,q34,q35,q36,q37,q38,q39,"
    "q40,q41,q42,depression,anxiety,stress,depression_severity,anxiety_severity,stress_severity\n";

// The row of all_ones' record after its file's name.
inline const std::string ones_row =
    ",Ann,Lee,01/02/2015,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
    "1,1,1,1,1,14,14,14,Moderate,Moderate,Mild\n";

Finished tabulate(const std::filesystem::path& directory, std::vector<std::string> arguments,
                  const std::string& input = "", Setup setup = {});

// Saves the record dass42 makes of `input` as `name` in directory.
void save_record(const std::filesystem::path& directory, const std::string& name, const std::string& input);

// The details and the same answer, or answer k for item k, for all 42.
std::string answers(const std::string& details, const std::vector<int>& each);

} // namespace dass42::test
