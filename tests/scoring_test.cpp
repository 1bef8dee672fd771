#include <gtest/gtest.h>

#include <array>
#include <string>

#include "instrument/scoring.hpp"

namespace dass42 {
namespace {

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

} // namespace
} // namespace dass42
