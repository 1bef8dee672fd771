// The study's 128-bit arithmetic where 64 bits no longer hold the figures'
// products: every expected value worked out apart from this code (with
// Python's integers) and written out.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tabulate/wide.hpp"

namespace dass42::test {
namespace {

// Checks unsigned arithmetic on two-word numbers, and on the four-word products made from them,
// against expected values written as literals. Wide names its words high and low, while Wider
// keeps an array with the lowest word first, so 2^128 is {0, 0, 1, 0}. The tests are independent
// and share only these constants and the text form that two-word results are compared in. Inputs
// sit at word boundaries, where a lost carry or borrow changes the result.
constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t two_to_32 = std::uint64_t{1} << 32U;
constexpr std::uint64_t two_to_63 = std::uint64_t{1} << 63U;

// 2^127 + 5: a dividend whose every word matters.
constexpr Wide large{.high = two_to_63, .low = 5};

// Comparing text instead of the structs makes a failed check print both words, the high one first.
std::string shown(Wide value)
{
    return "{" + std::to_string(value.high) + ", " + std::to_string(value.low) + "}";
}

TEST(Wide, ProductsCarryAcrossTheLowWord)
{
    struct Case {
        std::uint64_t a, b;
        Wide whole;
    };
    const std::vector<Case> cases{
        {0, most, {0, 0}},
        {two_to_32, two_to_32, {1, 0}},
        // Each half product's middle carries into the high word.
        {most, most, {0xFFFF'FFFF'FFFF'FFFE, 1}},
        {0xFFFF'FFFF, most, {0xFFFF'FFFE, 0xFFFF'FFFF'0000'0001}},
        // n times the sum of squares of 4 * 10^9 participants, every total 42.
        {4'000'000'000, 3'528'000'000'000, {0x2FD, 0x0357'6F6B'6880'0000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(product(c.a, c.b)), shown(c.whole)) << c.a << " * " << c.b;
        // The factors are swapped as well, since the two cross products of the 32-bit halves trade
        // places and each order must carry alike.
        EXPECT_EQ(shown(product(c.b, c.a)), shown(c.whole)) << c.b << " * " << c.a;
    }
    EXPECT_EQ(shown(product(Wide{.high = 1, .low = 0}, 3)), shown({3, 0}));
    // 2 * (2^64 - 1) = 2^65 - 2, so the low word overflows and its carry of 1 must reach a high
    // word that was 0.
    EXPECT_EQ(shown(product(Wide{.high = 0, .low = most}, 2)), shown({1, most - 1}));
}

TEST(Wide, SumsCarryAndDifferencesBorrow)
{
    EXPECT_EQ(shown(sum(wide(most), wide(1))), shown({1, 0}));
    // The low words give 2^65 - 2, which leaves most - 1 and carries 1, so the high word is 1 + 2
    // + 1 = 4.
    EXPECT_EQ(shown(sum(Wide{.high = 1, .low = most}, Wide{.high = 2, .low = most})), shown({4, most - 1}));
    EXPECT_EQ(shown(difference(Wide{.high = 1, .low = 0}, wide(1))), shown({0, most}));
    // 3 - 4 wraps to most and borrows 1, so the high word is 5 - 2 - 1 = 2.
    EXPECT_EQ(shown(difference(Wide{.high = 5, .low = 3}, Wide{.high = 2, .low = 4})), shown({2, most}));
    // The high words decide first; the low words alone would order this pair the other way.
    EXPECT_TRUE(less(wide(most), Wide{.high = 1, .low = 0}));
    EXPECT_FALSE(less(Wide{.high = 1, .low = 0}, wide(most)));
    EXPECT_FALSE(less(Wide{.high = 1, .low = 7}, Wide{.high = 1, .low = 7}));
    EXPECT_TRUE(less(Wide{.high = 1, .low = 6}, Wide{.high = 1, .low = 7}));
    EXPECT_TRUE(is_zero(Wide{}));
    EXPECT_FALSE(is_zero(Wide{.high = 1, .low = 0}));
}

TEST(Wide, QuotientsOfA128BitDividend)
{
    struct Case {
        Wide dividend, divisor, whole;
    };
    // Quotients are cut off, not rounded: 5 / 7 gives 0. For large / {1, 3}, the high words alone
    // suggest 2^63, but the divisor's low 3 brings the true quotient down to 2^63 - 2, so an
    // estimate from the high words has to be corrected.
    const std::vector<Case> cases{
        {{1, 0}, {0, 1}, {1, 0}},
        {{1, 0}, {0, 2}, {0, two_to_63}},
        {{0, 5}, {0, 7}, {0, 0}},
        {{0xFFFF'FFFF'FFFF'FFFE, 1}, {0, most}, {0, most}},
        {large, {0, 3}, {0x2AAA'AAAA'AAAA'AAAA, 0xAAAA'AAAA'AAAA'AAAC}},
        {large, {1, 3}, {0, 0x7FFF'FFFF'FFFF'FFFE}},
        {large, large, {0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(quotient(c.dividend, c.divisor)), shown(c.whole))
            << shown(c.dividend) << " / " << shown(c.divisor);
    }
}

TEST(Wide, RoundedHalfAwayFromZero)
{
    struct Case {
        Wide n, d, whole;
    };
    // 2.5 tells this rule from rounding half to even, which would give 2; 3.5 gives 4 under both.
    const std::vector<Case> cases{
        {{0, 5}, {0, 2}, {0, 3}}, // 2.5
        {{0, 7}, {0, 2}, {0, 4}}, // 3.5
        {{0, 5}, {0, 4}, {0, 1}}, // 1.25
        {{0, 3}, {0, 4}, {0, 1}}, // 0.75
        {{0, 1}, {0, 3}, {0, 0}}, // 0.33
        {{0, 0}, {0, 9}, {0, 0}},
        {{1, 0}, {0, 3}, {0, 6'148'914'691'236'517'205}},     // 2^64 / 3 = ...205.33
        {{2, 0}, {0, 3}, {0, 12'297'829'382'473'034'411ULL}}, // 2^65 / 3 = ...410.67
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shown(rounded(c.n, c.d)), shown(c.whole)) << shown(c.n) << " / " << shown(c.d);
    }
}

// Products of two 128-bit numbers, as a correlation's square needs them,
// and such a product times a factor: every carry across four words.
TEST(Wide, ProductsOf128BitNumbersIn256Bits)
{
    constexpr Wide largest{.high = most, .low = most};
    // (2^128 - 1)^2 = 2^256 - 2^129 + 1.
    EXPECT_EQ(product(largest, largest).words, (std::array<std::uint64_t, 4>{1, 0, most - 1, most}));
    // 2^64 * 2^64 = 2^128.
    EXPECT_EQ(product(Wide{.high = 1, .low = 0}, Wide{.high = 1, .low = 0}).words,
              (std::array<std::uint64_t, 4>{0, 0, 1, 0}));
    // (2^127 + 5)(2^64 + 3) = 2^191 + 3 * 2^127 + 5 * 2^64 + 15.
    EXPECT_EQ(product(large, Wide{.high = 1, .low = 3}).words,
              (std::array<std::uint64_t, 4>{15, two_to_63 + 5, two_to_63 + 1, 0}));
    // (2^192 - 1) * 2 = 2^193 - 2: the carry passes through three full words and lands in the
    // fourth.
    EXPECT_EQ(product(Wider{.words = {most, most, most, 0}}, 2).words,
              (std::array<std::uint64_t, 4>{most - 1, most, most, 1}));
    EXPECT_TRUE(less(Wider{.words = {most, most, most, 0}}, Wider{.words = {0, 0, 0, 1}}));
    EXPECT_FALSE(less(Wider{.words = {0, 0, 0, 1}}, Wider{.words = {most, most, most, 0}}));
    // With the upper three words equal, the lowest one decides.
    EXPECT_TRUE(less(Wider{.words = {1, 0, 5, 0}}, Wider{.words = {2, 0, 5, 0}}));
    EXPECT_FALSE(less(Wider{.words = {2, 0, 5, 0}}, Wider{.words = {2, 0, 5, 0}}));
}

TEST(Wide, DecimalDigitsOfEveryWord)
{
    // Zero must still yield one digit, not an empty string.
    EXPECT_EQ(decimal(Wide{}), "0");
    EXPECT_EQ(decimal(wide(7)), "7");
    // The low word is 0 here, so every digit comes from the high word's share of 2^64.
    EXPECT_EQ(decimal(Wide{.high = 1, .low = 0}), "18446744073709551616");
    EXPECT_EQ(decimal(Wide{.high = 0xFFFF'FFFF'FFFF'FFFE, .low = 1}), "340282366920938463426481119284349108225");
}

} // namespace
} // namespace dass42::test
