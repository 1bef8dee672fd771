/*
 * Runs parse_rating over one table of words, each paired with the result it must give, to fix
 * which spellings count as a rating and which are refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "instrument/rating.hpp"

namespace dass42 {
namespace {

struct Case {
    std::string word;
    // Empty where the word must be refused, so that a refusal stays distinct from the rating 0.
    std::optional<std::int32_t> rating;
};

// Value decides, not length: 31 zeros and a 1 still give 1, while "10" is refused.
const auto cases = std::to_array<Case>({
    {"0", 0},
    {"1", 1},
    {"2", 2},
    {"3", 3},
    {"+2", 2},
    {"-0", 0},
    {"003", 3},
    {"00000000000000000000000000000001", 1},
    {"4", std::nullopt},
    {"7", std::nullopt},
    {"10", std::nullopt},
    {"-1", std::nullopt},
    {"-3", std::nullopt},
    {"99999999999999999999999999999999", std::nullopt},
    {"4294967297", std::nullopt},  // 2^32 + 1: wrapped to 32 bits it would read as 1
    {"-4294967296", std::nullopt}, // -2^32: wrapped it would read as 0
    {"x", std::nullopt},
    {"2x", std::nullopt},
    {"x2", std::nullopt},
    {"1.5", std::nullopt},
    {"-0.", std::nullopt},
    {"2-", std::nullopt},
    {"1e0", std::nullopt},
    {"0x1", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"", std::nullopt},
    {"\xd9\xa1", std::nullopt}, // a digit one in another script
});

TEST(Rating, OnlyWholeDecimalWordsFromZeroToThreeAreRatings)
{
    for (const Case& c : cases) {
        // The quotes keep the empty word visible in a failure message.
        EXPECT_EQ(parse_rating(c.word), c.rating) << '"' << c.word << '"';
    }
}

} // namespace
} // namespace dass42
