#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "instrument/item_bank.hpp"
#include "instrument/scoring.hpp"
#include "tabulate/record_check.hpp"

// A study at a glance: how many took part, where each subscale stands
// (mean, spread, median, range and Cronbach's alpha over its items), and
// how many fall in each band. Kept as integer sums and a count per total,
// so that every figure follows exactly, in one pass, in memory that does
// not grow with the study.

namespace dass42 {

inline constexpr std::size_t highest_total = items_per_subscale * 3;

// One subscale's sums over the records so far.
struct SubscaleTally {
    std::array<std::uint64_t, highest_total + 1> with_total{};    // how many had each total
    std::array<std::uint64_t, items_per_subscale> item_sum{};     // each item's answers summed
    std::array<std::uint64_t, items_per_subscale> item_squares{}; // and their squares
    std::uint64_t total_sum = 0;
    std::uint64_t total_squares = 0;
    std::array<std::uint64_t, band_count> in_band{};
    // How many gave each answer, 0 to 3, to each item; and each item's
    // answer times its subscale's total, summed: its co-spread with the
    // total, and with the rest of its subscale, follow.
    std::array<std::array<std::uint64_t, 4>, items_per_subscale> item_answers{};
    std::array<std::uint64_t, items_per_subscale> item_times_total{};
};

// The study's sums, a subscale each in the table's order (Depression,
// Anxiety, Stress).
struct StudyTally {
    std::uint64_t participants = 0;
    std::array<SubscaleTally, subscale_count> subscales{};
    std::uint64_t refused_files = 0; // files given that made no row
};

// Counts the record in.
void add_record(StudyTally& study, const Record& record);

// One subscale's figures as the summary shows them: "12.34", "12" or
// "12.5" for the median, "-" for one not defined (the deviation or alpha
// of one participant; alpha where every total is the same).
struct SubscaleFigures {
    std::string mean;
    std::string deviation;
    std::string median;
    std::string lowest;
    std::string highest;
    std::string alpha;
};

// The figures of the subscale in the table's `column`, for a study of one
// participant or more (a mean of nobody has no meaning).
SubscaleFigures subscale_figures(const StudyTally& study, std::size_t column);

// "4 (40%)": count and its whole percentage of the participants (one or
// more), rounded half away from zero, as the summary and the report show a
// band's count.
std::string share(std::uint64_t count, std::uint64_t participants);

// The summary's text: "participants: N", then "refused files: K" where
// files made no row; a line for each subscale, its
// name then mean, standard deviation, median, minimum, maximum and alpha;
// a line for each band, its name then each subscale's count and share.
// Figures are rounded half away from zero from their exact values, and
// one not defined (a deviation of one participant) is "-". The study has
// one participant or more.
std::string summary_text(const StudyTally& study);

} // namespace dass42
