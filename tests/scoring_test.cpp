#include <gtest/gtest.h>

#include <array>
#include <string>

#include "instrument/scoring.hpp"

namespace dass42 {
namespace {

using enum Subscale;
using enum SeverityBand;

struct Classification {
    Subscale subscale;
    std::int32_t total;
    SeverityBand band;
};

// Both sides of every bound: a total on a bound takes the lower band.
const auto classifications = std::to_array<Classification>({
    {Depression, -5, Normal},
    {Depression, 0, Normal},
    {Depression, 9, Normal},
    {Depression, 10, Mild},
    {Depression, 12, Mild},
    {Depression, 13, Moderate},
    {Depression, 19, Moderate},
    {Depression, 20, Severe},
    {Depression, 26, Severe},
    {Depression, 27, ExtremelySevere},
    {Depression, 42, ExtremelySevere},

    {Anxiety, -1, Normal},
    {Anxiety, 0, Normal},
    {Anxiety, 6, Normal},
    {Anxiety, 7, Mild},
    {Anxiety, 9, Mild},
    {Anxiety, 10, Moderate},
    {Anxiety, 14, Moderate},
    {Anxiety, 15, Severe},
    {Anxiety, 19, Severe},
    {Anxiety, 20, ExtremelySevere},
    {Anxiety, 42, ExtremelySevere},

    {Stress, -1, Normal},
    {Stress, 0, Normal},
    {Stress, 13, Normal},
    {Stress, 14, Mild},
    {Stress, 17, Mild},
    {Stress, 18, Moderate},
    {Stress, 25, Moderate},
    {Stress, 26, Severe},
    {Stress, 33, Severe},
    {Stress, 34, ExtremelySevere},
    {Stress, 42, ExtremelySevere},
});

TEST(Scoring, TotalsFallInTheirBand)
{
    for (const Classification& c : classifications) {
        EXPECT_EQ(classify_severity(c.subscale, c.total), c.band) << scale_name(c.subscale) << " total " << c.total;
    }
}

struct Label {
    Subscale subscale;
    SeverityBand band;
    std::string text;
};

const auto labels = std::to_array<Label>({
    {Depression, Normal, "Normal - NO DEPRESSION"},
    {Depression, Mild, "Mild DEPRESSION"},
    {Depression, Moderate, "Moderate DEPRESSION"},
    {Depression, Severe, "Severe DEPRESSION"},
    {Depression, ExtremelySevere, "Extremely Severe DEPRESSION"},
    {Anxiety, Normal, "Normal - NO ANXIETY"},
    {Anxiety, Mild, "Mild ANXIETY"},
    {Anxiety, Moderate, "Moderate ANXIETY"},
    {Anxiety, Severe, "Severe ANXIETY"},
    {Anxiety, ExtremelySevere, "Extremely Severe ANXIETY\n\n"},
    {Stress, Normal, "Normal - NO STRESS"},
    {Stress, Mild, "Mild STRESS"},
    {Stress, Moderate, "Moderate STRESS"},
    {Stress, Severe, "Severe STRESS"},
    {Stress, ExtremelySevere, "Extremely Severe STRESS"},
});

TEST(Scoring, EachBandHasItsLabel)
{
    for (const Label& l : labels) {
        EXPECT_EQ(band_label(l.subscale, l.band), l.text);
    }
}

struct Sums {
    std::string answers;
    std::int32_t (*answer_to)(int item_number);
    ScaleScores totals;
};

// Answers that differ item by item, so that an item keyed to the wrong
// subscale, counted twice or left out changes a total. The totals are
// worked out by hand from the published key:
//   Depression 3 5 10 13 16 17 21 24 26 31 34 37 38 42
//   Anxiety    2 4 7 9 15 19 20 23 25 28 30 36 40 41
//   Stress     1 6 8 11 12 14 18 22 27 29 32 33 35 39
const auto sums = std::to_array<Sums>({
    {"the item's number", [](int k) { return k; }, {.depression = 317, .anxiety = 299, .stress = 287}},
    {"the item's number mod 4", [](int k) { return k % 4; }, {.depression = 21, .anxiety = 19, .stress = 23}},
    {"minus the item's number", [](int k) { return -k; }, {.depression = -317, .anxiety = -299, .stress = -287}},
});

TEST(Scoring, TotalsArePlainSumsOfTheirSubscalesItems)
{
    for (const Sums& s : sums) {
        Responses responses;
        for (int number = 1; number <= 42; ++number) {
            answer(responses, number) = s.answer_to(number);
        }
        const ScaleScores scores = score_responses(responses);
        EXPECT_EQ(scores.depression, s.totals.depression) << s.answers;
        EXPECT_EQ(scores.anxiety, s.totals.anxiety) << s.answers;
        EXPECT_EQ(scores.stress, s.totals.stress) << s.answers;
    }
}

// One answer of 1 among zeros must land in its own subscale's total and
// nowhere else; the key here is the published one, written out.
TEST(Scoring, EachAnswerCountsTowardsItsOwnSubscaleOnly)
{
    // Item k's subscale is the k-th letter.
    const std::string key = "SADADSASADSSDSADDSAADSADADSASADSSDSADDSAAD";
    for (int number = 1; number <= 42; ++number) {
        Responses responses;
        answer(responses, number) = 1;
        const ScaleScores scores = score_responses(responses);
        const char subscale = key.at(static_cast<std::size_t>(number) - 1);
        EXPECT_EQ(scores.depression, subscale == 'D' ? 1 : 0) << "item " << number;
        EXPECT_EQ(scores.anxiety, subscale == 'A' ? 1 : 0) << "item " << number;
        EXPECT_EQ(scores.stress, subscale == 'S' ? 1 : 0) << "item " << number;
    }
}

TEST(Scoring, MixedAnswersSumPerSubscale)
{
    // Depression items get 2, anxiety items 3, stress items 0 except
    // item 1, which gets 1.
    Responses responses;
    for (const int number : {3, 5, 10, 13, 16, 17, 21, 24, 26, 31, 34, 37, 38, 42}) {
        answer(responses, number) = 2;
    }
    for (const int number : {2, 4, 7, 9, 15, 19, 20, 23, 25, 28, 30, 36, 40, 41}) {
        answer(responses, number) = 3;
    }
    answer(responses, 1) = 1;
    const ScaleScores scores = score_responses(responses);
    EXPECT_EQ(scores.depression, 28);
    EXPECT_EQ(scores.anxiety, 42);
    EXPECT_EQ(scores.stress, 1);
}

} // namespace
} // namespace dass42
