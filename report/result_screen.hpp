#pragma once

#include <ostream>

#include "instrument/scoring.hpp"
#include "report/participant.hpp"

namespace dass42 {

// The results as the participant sees them: the totals and one severity
// label per subscale, then the thanks.
void print_result_screen(std::ostream& out, const Participant& participant, const ScaleScores& scores);

} // namespace dass42
