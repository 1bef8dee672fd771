#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "instrument/item_bank.hpp"

namespace dass42 {

// One answer per item: the answer to item k sits at position k - 1.
struct Responses {
    std::array<std::int32_t, item_count> by_position{};
};

constexpr std::int32_t& answer(Responses& responses, int item_number)
{
    return responses.by_position.at(static_cast<std::size_t>(item_number) - 1);
}

constexpr std::int32_t answer(const Responses& responses, int item_number)
{
    return responses.by_position.at(static_cast<std::size_t>(item_number) - 1);
}

struct ScaleScores {
    std::int32_t depression = 0;
    std::int32_t anxiety = 0;
    std::int32_t stress = 0;
};

constexpr std::int32_t total(const ScaleScores& scores, Subscale subscale)
{
    switch (subscale) {
    case Subscale::Depression: return scores.depression;
    case Subscale::Anxiety: return scores.anxiety;
    case Subscale::Stress: break;
    }
    return scores.stress;
}

enum class SeverityBand { Normal, Mild, Moderate, Severe, ExtremelySevere };

inline constexpr std::size_t band_count = 5;

// Inclusive upper bounds of Normal, Mild, Moderate and Severe; every
// total above the last is ExtremelySevere.
struct BandBounds {
    Subscale subscale;
    std::array<std::int32_t, band_count - 1> upper;
};

using BandTable = std::array<BandBounds, subscale_count>;

// clang-format off
inline constexpr BandTable band_table{{
    //                      Normal Mild Moderate Severe
    {Subscale::Depression, {     9,  12,      19,    26}},
    {Subscale::Anxiety,    {     6,   9,      14,    19}},
    {Subscale::Stress,     {    13,  17,      25,    33}},
}};
// clang-format on

// The bounds the instrument's published manual gives. Six of the bounds
// above are one below these, so that a total equal to one of the
// manual's is rated a band higher here; kept to show where, never to rate.
// clang-format off
inline constexpr BandTable manual_band_table{{
    //                      Normal Mild Moderate Severe
    {Subscale::Depression, {     9,  13,      20,    27}},
    {Subscale::Anxiety,    {     7,   9,      14,    19}},
    {Subscale::Stress,     {    14,  18,      25,    33}},
}};
// clang-format on

struct BandLabels {
    Subscale subscale;
    std::array<std::string_view, band_count> label;
};

// Both reports print these as they stand. Extremely severe anxiety alone
// ends in two line ends, which both reports have always shown as extra
// blank lines.
// clang-format off
inline constexpr std::array<BandLabels, subscale_count> band_labels{{
    {Subscale::Depression, {"Normal - NO DEPRESSION", "Mild DEPRESSION", "Moderate DEPRESSION", "Severe DEPRESSION", "Extremely Severe DEPRESSION"}},
    {Subscale::Anxiety,    {"Normal - NO ANXIETY",    "Mild ANXIETY",    "Moderate ANXIETY",    "Severe ANXIETY",    "Extremely Severe ANXIETY\n\n"}},
    {Subscale::Stress,     {"Normal - NO STRESS",     "Mild STRESS",     "Moderate STRESS",     "Severe STRESS",     "Extremely Severe STRESS"}},
}};
// clang-format on

struct ScaleName {
    Subscale subscale;
    std::string_view name;
};

// clang-format off
inline constexpr std::array<ScaleName, subscale_count> scale_names{{
    {Subscale::Depression, "Depression"},
    {Subscale::Anxiety,    "Anxiety"},
    {Subscale::Stress,     "Stress"},
}};
// clang-format on

// The reports list the subscales in this order, not in enumeration order.
inline constexpr std::array<Subscale, subscale_count> report_order{Subscale::Depression, Subscale::Stress,
                                                                   Subscale::Anxiety};

// The bands as a study's table names them, beside the labels above: one
// word for each band, the same for every subscale, in the order of
// SeverityBand.
inline constexpr std::array<std::string_view, band_count> band_words{
    "Normal", "Mild", "Moderate", "Severe", "Extremely Severe",
};
static_assert(band_words.size() == static_cast<std::size_t>(SeverityBand::ExtremelySevere) + 1);

// A study's table gives the subscales in this order, which is not the
// reports'.
inline constexpr std::array<Subscale, subscale_count> column_order{Subscale::Depression, Subscale::Anxiety,
                                                                   Subscale::Stress};

// The tables above are looked up by subscale, so each must hold exactly
// one row per subscale, in enumeration order.
template <typename Row>
constexpr bool rows_follow_subscales(const std::array<Row, subscale_count>& table)
{
    for (std::size_t position = 0; position < subscale_count; ++position) {
        if (table[position].subscale != static_cast<Subscale>(position)) {
            return false;
        }
    }
    return true;
}
static_assert(rows_follow_subscales(band_table));
static_assert(rows_follow_subscales(band_labels));
static_assert(rows_follow_subscales(scale_names));
static_assert(rows_follow_subscales(manual_band_table));

// How many bounds differ from the manual's, each by one below it.
constexpr std::size_t bounds_one_below_the_manual()
{
    std::size_t below = 0;
    for (std::size_t row = 0; row < subscale_count; ++row) {
        for (std::size_t band = 0; band < band_count - 1; ++band) {
            const std::int32_t gap = manual_band_table[row].upper[band] - band_table[row].upper[band];
            if (gap == 1) {
                ++below;
            } else if (gap != 0) {
                return 0;
            }
        }
    }
    return below;
}
// As many as the README and the study report say.
inline constexpr std::size_t bounds_said_one_below = 6;
static_assert(bounds_one_below_the_manual() == bounds_said_one_below);

constexpr bool bounds_rise()
{
    for (const BandBounds& row : band_table) {
        for (std::size_t band = 1; band < row.upper.size(); ++band) {
            if (row.upper[band] <= row.upper[band - 1]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(bounds_rise());

ScaleScores score_responses(const Responses& responses);

SeverityBand classify_severity(Subscale subscale, std::int32_t total);

std::string_view band_label(Subscale subscale, SeverityBand band);

std::string_view scale_name(Subscale subscale);

} // namespace dass42
