#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>

#include "platform/replace_file.hpp"

namespace dass42 {

// Every failure the program reports, each through the program's one
// reporter: what failed and why.

void report_unexpected_argument(std::string_view argument);

// The questionnaire stopped before the item after `answered`: input ended,
// or failed with read_error.
void report_incomplete(std::size_t answered, std::error_code read_error);

// On err, which the interview is given; says nothing when the save went as
// it should.
void report_save(std::ostream& err, const std::filesystem::path& path, const Replacement& save);

} // namespace dass42
