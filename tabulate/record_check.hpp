#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "instrument/scoring.hpp"
#include "report/participant.hpp"

namespace dass42 {

// What a result file holds: the details, the answers and the totals.
struct Record {
    Participant participant;
    Responses responses;
    ScaleScores scores;
};

// What a file turned out to be: a record, or why it is none.
struct Checked {
    std::optional<Record> record;
    std::string refusal; // empty when it is a record
};

// The size of the largest record dass42 can write: every detail at its
// limit. A file of more bytes is no record, and need not be read whole.
std::size_t largest_record_size();

// Takes the details and answers that `bytes` holds and accepts it only if
// it is, byte for byte, the record dass42 writes for them, and holds
// details the interview could have kept.
Checked check_record(std::string_view bytes);

} // namespace dass42
