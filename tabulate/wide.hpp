#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// An unsigned integer of 128 bits: what the study's exact figures need once
// its sums' products pass 2^64 (about a million participants), written out
// since 32-bit processors have no such type. Only what the figures use:
// products, sums, differences, comparison, division and decimal digits;
// and, for a correlation's square, products of two of them in 256 bits,
// compared.

namespace dass42 {

struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend bool operator==(const Wide&, const Wide&) = default;
};

constexpr Wide wide(std::uint64_t value)
{
    return {.high = 0, .low = value};
}

// a times b, whole.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a product's factors may be swapped
constexpr Wide product(std::uint64_t a, std::uint64_t b)
{
    constexpr unsigned half_bits = 32;
    constexpr std::uint64_t half_mask = 0xFFFF'FFFFULL;
    const std::uint64_t a_low = a & half_mask;
    const std::uint64_t a_high = a >> half_bits;
    const std::uint64_t b_low = b & half_mask;
    const std::uint64_t b_high = b >> half_bits;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_high = a_high * b_high;
    const std::uint64_t middle = (low_low >> half_bits) + (high_low & half_mask) + (low_high & half_mask);
    return {.high = high_high + (high_low >> half_bits) + (low_high >> half_bits) + (middle >> half_bits),
            .low = (middle << half_bits) | (low_low & half_mask)};
}

// a times b, where the product is known to fit in 128 bits.
constexpr Wide product(Wide a, std::uint64_t b)
{
    Wide result = product(a.low, b);
    result.high += a.high * b;
    return result;
}

constexpr Wide sum(Wide a, Wide b)
{
    const std::uint64_t low = a.low + b.low;
    return {.high = a.high + b.high + (low < a.low ? 1 : 0), .low = low};
}

// a less b, where b is not more than a.
constexpr Wide difference(Wide a, Wide b)
{
    return {.high = a.high - b.high - (a.low < b.low ? 1 : 0), .low = a.low - b.low};
}

constexpr bool less(Wide a, Wide b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

constexpr bool is_zero(Wide a)
{
    return a.high == 0 && a.low == 0;
}

// a divided by b (not zero), rounded down: long division, a bit at a time.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): dividend, then divisor, as written
constexpr Wide quotient(Wide a, Wide b)
{
    constexpr unsigned bits = 128;
    constexpr unsigned word_bits = 64;
    Wide result;
    Wide rest;
    for (unsigned bit = bits; bit-- > 0;) {
        const std::uint64_t next = bit >= word_bits ? (a.high >> (bit - word_bits)) & 1U : (a.low >> bit) & 1U;
        rest = {.high = (rest.high << 1U) | (rest.low >> (word_bits - 1)), .low = (rest.low << 1U) | next};
        if (!less(rest, b)) {
            rest = difference(rest, b);
            if (bit >= word_bits) {
                result.high |= std::uint64_t{1} << (bit - word_bits);
            } else {
                result.low |= std::uint64_t{1} << bit;
            }
        }
    }
    return result;
}

// n / d (d not zero) rounded half away from zero, for n not below zero.
constexpr Wide rounded(Wide n, Wide d)
{
    return quotient(sum(product(n, 2), d), product(d, 2));
}

// The value's decimal digits, "0" for zero.
inline std::string decimal(Wide value)
{
    std::string digits;
    constexpr std::uint64_t ten = 10;
    do {
        const Wide tenth = quotient(value, wide(ten));
        digits.insert(digits.begin(), static_cast<char>('0' + difference(value, product(tenth, ten)).low));
        value = tenth;
    } while (!is_zero(value));
    return digits;
}

// An unsigned integer of 256 bits, its words from the lowest: the product
// of two 128-bit ones, and that times a small factor.
struct Wider {
    std::array<std::uint64_t, 4> words{};

    friend bool operator==(const Wider&, const Wider&) = default;
};

namespace wide_detail {

// Adds value at word `at` and carries what passes its two words upwards.
constexpr void add_at(Wider& to, std::size_t at, Wide value)
{
    std::uint64_t carry = 0;
    for (std::size_t word = at; word < to.words.size(); ++word) {
        const std::uint64_t adding = word == at ? value.low : word == at + 1 ? value.high : 0;
        const std::uint64_t before = to.words.at(word);
        const std::uint64_t part = before + adding;
        const std::uint64_t whole = part + carry;
        carry = (part < before ? 1U : 0U) + (whole < part ? 1U : 0U);
        to.words.at(word) = whole;
        if (carry == 0 && word > at) {
            break;
        }
    }
}

} // namespace wide_detail

// a times b, whole.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a product's factors may be swapped
constexpr Wider product(Wide a, Wide b)
{
    Wider result;
    wide_detail::add_at(result, 0, product(a.low, b.low));
    wide_detail::add_at(result, 1, product(a.high, b.low));
    wide_detail::add_at(result, 1, product(a.low, b.high));
    wide_detail::add_at(result, 2, product(a.high, b.high));
    return result;
}

// a times b, where the product is known to fit in 256 bits.
constexpr Wider product(const Wider& a, std::uint64_t b)
{
    Wider result;
    for (std::size_t word = 0; word < a.words.size(); ++word) {
        const Wide part = product(a.words.at(word), b);
        wide_detail::add_at(result, word, word + 1 < a.words.size() ? part : Wide{.high = 0, .low = part.low});
    }
    return result;
}

constexpr bool less(const Wider& a, const Wider& b)
{
    for (std::size_t word = a.words.size(); word-- > 0;) {
        if (a.words.at(word) != b.words.at(word)) {
            return a.words.at(word) < b.words.at(word);
        }
    }
    return false;
}

} // namespace dass42
