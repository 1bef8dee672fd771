/*
 * Adds answers up into subscale totals and turns a total into its severity band and printed words,
 * by lookup in the header's constant tables.
 */
#include "instrument/scoring.hpp"

namespace dass42 {

namespace {

// Valid as an index because the header asserts that each table's rows follow the enumeration.
constexpr std::size_t row_of(Subscale subscale)
{
    return static_cast<std::size_t>(subscale);
}

// A plain sum: the DASS-42 has no weighted or reversed items.
std::int32_t subscale_sum(const Responses& responses, Subscale subscale)
{
    std::int32_t sum = 0;
    for (const int number : subscale_items(subscale)) {
        sum += answer(responses, number);
    }
    return sum;
}

} // namespace

ScaleScores score_responses(const Responses& responses)
{
    return {
        .depression = subscale_sum(responses, Subscale::Depression),
        .anxiety = subscale_sum(responses, Subscale::Anxiety),
        .stress = subscale_sum(responses, Subscale::Stress),
    };
}

SeverityBand classify_severity(Subscale subscale, std::int32_t total)
{
    const auto& upper = band_table[row_of(subscale)].upper;
    std::size_t band = 0;
    // Bounds are inclusive: a depression total of 9 stays at 0, Normal, 10 moves to Mild, and 27
    // passes all four bounds to 4, ExtremelySevere.
    while (band < upper.size() && total > upper[band]) {
        ++band;
    }
    return static_cast<SeverityBand>(band);
}

std::string_view band_label(Subscale subscale, SeverityBand band)
{
    return band_labels[row_of(subscale)].label[static_cast<std::size_t>(band)];
}

std::string_view scale_name(Subscale subscale)
{
    return scale_names[row_of(subscale)].name;
}

} // namespace dass42
