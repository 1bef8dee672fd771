#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "instrument/scoring.hpp"
#include "report/participant.hpp"

namespace dass42 {

inline constexpr std::string_view result_file_name = "dass42result.txt";

// The saved record of a run: details, every answer, totals and labels.
void write_result_file(std::ostream& out, const Participant& participant, const Responses& responses,
                       const ScaleScores& scores);

// The record written whole into a string. Throws std::bad_alloc where it
// could not be, so that a record cut short is never taken for one.
std::string result_record(const Participant& participant, const Responses& responses, const ScaleScores& scores);

} // namespace dass42
