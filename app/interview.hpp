#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <ostream>

#include "instrument/scoring.hpp"
#include "platform/replace_file.hpp"
#include "report/participant.hpp"

namespace dass42 {

// The records of one run and what became of them.
struct Interview {
    Participant participant;
    Responses responses;
    ScaleScores scores;
    std::size_t answered = 0; // item_count once the questionnaire is complete
    Replacement save;         // in_place once the results are in the result file
    bool shown = false;       // the results and the request for ENTER were written
};

// One whole interview, from the greeting to the exit wait. A failed save
// is reported on err after the results are shown; everything else the
// caller reports from the result, since it alone knows why input ended or
// output failed. Each prompt is on screen before its answer is read as
// long as in is tied to out.
Interview run_interview(std::istream& in, std::ostream& out, std::ostream& err,
                        const std::filesystem::path& result_path);

// Whether the run answered every item, saved the results durably and
// showed them.
bool succeeded(const Interview& run);

Participant read_participant(std::istream& in, std::ostream& out);

// Asks for ENTER, then discards the rest of the last answer's line and
// waits for one more line, or the end of input.
void wait_for_exit(std::istream& in, std::ostream& out);

} // namespace dass42
