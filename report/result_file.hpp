#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>

#include "instrument/scoring.hpp"
#include "report/participant.hpp"

namespace dass42 {

inline constexpr std::string_view result_file_name = "dass42result.txt";

// The saved record of a run: details, every answer, totals and labels.
void write_result_file(std::ostream& out, const Participant& participant, const Responses& responses,
                       const ScaleScores& scores);

// Replaces the file at path with the record of a run, all at once: what
// stood there before stays untouched unless the new record was written
// in full. Returns why it could not, or an empty error_code.
std::error_code save_result_file(const std::filesystem::path& path, const Participant& participant,
                                 const Responses& responses, const ScaleScores& scores);

} // namespace dass42
