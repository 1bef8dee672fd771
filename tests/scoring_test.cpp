#include <gtest/gtest.h>

#include <array>
#include <string>

#include "instrument/scoring.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using enum Subscale;
using enum SeverityBand;
using test::all_answers;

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

TEST(Scoring, ScalesAreNamedAndReportedDepressionStressAnxiety)
{
    EXPECT_EQ(scale_name(Depression), "Depression");
    EXPECT_EQ(scale_name(Anxiety), "Anxiety");
    EXPECT_EQ(scale_name(Stress), "Stress");
    EXPECT_EQ(report_order, (std::array{Depression, Stress, Anxiety}));
}

struct Totals {
    std::int32_t answer;
    std::int32_t total;
};

TEST(Scoring, EqualAnswersGiveEqualTotalsOfFourteenTimesTheAnswer)
{
    for (const Totals& t : {Totals{0, 0}, Totals{1, 14}, Totals{3, 42}, Totals{-1, -14}}) {
        const ScaleScores scores = score_responses(all_answers(t.answer));
        EXPECT_EQ(scores.depression, t.total);
        EXPECT_EQ(scores.anxiety, t.total);
        EXPECT_EQ(scores.stress, t.total);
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
