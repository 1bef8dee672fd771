#pragma once

#include <string>
#include <string_view>

#include "tabulate/record_check.hpp"

namespace dass42 {

// The table's first row, naming its columns.
void append_header(std::string& table);

// One record's row: the file's name as given, the details, the 42
// answers, the three totals and their bands, as RFC 4180 has them.
void append_row(std::string& table, std::string_view file, const Record& record);

} // namespace dass42
