#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/scoring.hpp"
#include "report/participant.hpp"
#include "tabulate/provenance.hpp"
#include "tabulate/record_check.hpp"
#include "tabulate/summary.hpp"

// The study on one page, in HTML: the summary's figures, a chart of each
// subscale's totals with its bands, and the participants to call back.
// The page runs nothing and loads nothing, and shows what participants
// typed as text, never as markup.

namespace dass42 {

// A participant the report names: one with a Severe or Extremely Severe
// band on any subscale.
struct FollowUp {
    std::string file;                                  // the record's file, as given
    Participant participant;                           // as the record holds the details
    std::array<std::int32_t, subscale_count> totals{}; // in the table's order
    std::array<SeverityBand, subscale_count> bands{};  // likewise
    std::string table_row;                             // its row of the table, where the list is saved as one
};

// A file that made no row, and why, in its message's words.
struct RefusedFile {
    std::string file; // as given
    std::string why;
};

// The record's entry in the follow-up list, if it needs one.
std::optional<FollowUp> follow_up_of(std::string_view file, const Record& record);

// Most severe first: by the highest of the three bands, then by the sum
// of the three totals; otherwise in the order given, which a stable sort
// keeps.
bool more_severe(const FollowUp& a, const FollowUp& b);

// Puts the follow-up list in the order the page shows it: most severe
// first, the order given kept among those alike.
void order_follow_up(std::vector<FollowUp>& follow_up);

// The whole page, for a study of at least one participant, the follow-up
// list in the order it is to be shown; where it came from near its title;
// each refused file named before the figures, which leave it out.
std::string study_report(const StudyTally& study, const std::vector<FollowUp>& follow_up,
                         const std::vector<RefusedFile>& refused, const Provenance& provenance);

} // namespace dass42
