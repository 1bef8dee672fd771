#pragma once

#include <cstddef>
#include <system_error>

namespace dass42 {

// The failures only dass42 reports, through the programs' one reporter.

// The questionnaire stopped before the item after `answered`: input ended,
// or failed with read_error.
void report_incomplete(std::size_t answered, std::error_code read_error);

} // namespace dass42
