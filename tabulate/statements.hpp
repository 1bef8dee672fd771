#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "instrument/item_bank.hpp"
#include "tabulate/summary.hpp"

// Each statement's figures, as a researcher checks them when a subscale's
// alpha looks odd: how its answers fall, how it goes with the rest of its
// subscale, and its subscale's alpha without it. Worked out exactly from
// the study's sums, and rounded as the summary's are.

namespace dass42 {

struct StatementFigures {
    int number = 0;
    Subscale subscale = Subscale::Depression;
    std::string mean;
    std::string deviation;                   // the sample's, "-" for one participant
    std::array<std::uint64_t, 4> answered{}; // how many answered 0, 1, 2 and 3
    // Pearson's r between its answers and its subscale's total without it;
    // "-" for one participant, or where either does not vary.
    std::string item_rest;
    // Its subscale's alpha over the other 13 statements; "-" for one
    // participant, or where their total does not vary.
    std::string alpha_without;
};

// The figures of statement `number` (1 to 42), for a study of one
// participant or more.
StatementFigures statement_figures(const StudyTally& study, int number);

// The table of them all: a heading line that begins with a blank, then a
// line for each statement from 1 to 42, its fields separated by blanks:
// number, subscale, mean, standard deviation, the four answers' counts,
// the item-rest correlation and the alpha without it.
std::string statements_text(const StudyTally& study);

} // namespace dass42
