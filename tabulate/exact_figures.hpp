#pragma once

#include <cstdint>
#include <string>

#include "tabulate/wide.hpp"

// A study's figures worked out exactly from its whole-number sums and
// rounded once, half away from zero, to hundredths: a mean, a sample
// standard deviation, Cronbach's alpha and Pearson's r. Each is "-" where
// it is not defined, and never "-0.00". Every n is one or more.

namespace dass42 {

// A figure in hundredths, as "12.34"; "-" before it where it is below
// zero, but for one that rounds to zero.
std::string hundredths(Wide value, bool below_zero);

// n times the sum of squares less the square of the sum: the sum of the
// squared differences from the mean, times n, which is never below zero.
Wide spread(std::uint64_t n, std::uint64_t sum_of_values, std::uint64_t sum_of_squares);

// The mean of n values that sum to sum_of_values.
std::string mean_text(std::uint64_t sum_of_values, std::uint64_t n);

// Their sample standard deviation, sqrt(spread / (n (n - 1))); "-" for one
// value.
std::string deviation_text(std::uint64_t sum_of_values, std::uint64_t sum_of_squares, std::uint64_t n);

// Cronbach's alpha over k items, from the spread of their total and the
// sum of the items' spreads; "-" for one value, or where the total does
// not vary.
std::string alpha_text(Wide total_spread, Wide items_spread, std::uint64_t k, std::uint64_t n);

// Pearson's r between two measures, from their co-spread (n times the sum
// of their products less the product of their sums), given as the two
// parts it is the difference of, and their spreads; "-" for one value, or
// where either does not vary.
std::string correlation_text(Wide products_part, Wide sums_part, Wide x_spread, Wide y_spread, std::uint64_t n);

} // namespace dass42
