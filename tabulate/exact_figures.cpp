#include "tabulate/exact_figures.hpp"

#include <algorithm>
#include <cmath>

namespace dass42 {

namespace {

// Figures are given in hundredths.
constexpr std::uint64_t hundred = 100;

} // namespace

std::string hundredths(Wide value, bool below_zero)
{
    std::string digits = decimal(value);
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    // Built up in parts, which GCC 12's -Wrestrict does not misread in an
    // optimised build as it does an insertion.
    std::string shown = below_zero && !is_zero(value) ? "-" : "";
    shown.append(digits, 0, digits.size() - 2);
    shown += '.';
    shown.append(digits, digits.size() - 2, 2);
    return shown;
}

Wide spread(std::uint64_t n, std::uint64_t sum_of_values, std::uint64_t sum_of_squares)
{
    return difference(product(n, sum_of_squares), product(sum_of_values, sum_of_values));
}

std::string mean_text(std::uint64_t sum_of_values, std::uint64_t n)
{
    return hundredths(rounded(product(sum_of_values, hundred), wide(n)), false);
}

// In hundredths: the greatest r with (2r - 1)^2 n (n - 1) <= 4 * 100^2 *
// spread, which is the root rounded half away from zero, found exactly
// from a close guess.
std::string deviation_text(std::uint64_t sum_of_values, std::uint64_t sum_of_squares, std::uint64_t n)
{
    if (n < 2) {
        return "-";
    }
    const Wide scaled = product(spread(n, sum_of_values, sum_of_squares), 4 * hundred * hundred);
    const Wide pairs = product(n, n - 1);
    const auto reaches = [&](std::uint64_t r) {
        return r == 0 || !less(scaled, product(pairs, (2 * r - 1) * (2 * r - 1)));
    };
    const double guess = std::sqrt(static_cast<double>(sum_of_squares) / static_cast<double>(n - 1) -
                                   static_cast<double>(sum_of_values) * static_cast<double>(sum_of_values) /
                                       (static_cast<double>(n) * static_cast<double>(n - 1)));
    auto r = static_cast<std::uint64_t>(std::max(0.0, std::round(guess * static_cast<double>(hundred))));
    while (reaches(r + 1)) {
        ++r;
    }
    while (!reaches(r)) {
        --r;
    }
    return hundredths(wide(r), false);
}

// k / (k - 1) * (1 - the items' variances summed / the total's variance).
// The variances' common factor n (n - 1) cancels, leaving
// k (T - I) / ((k - 1) T), T the total's spread and I the items' spreads
// summed.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the spreads, then the counts
std::string alpha_text(Wide total_spread, Wide items_spread, std::uint64_t k, std::uint64_t n)
{
    if (n < 2 || is_zero(total_spread)) {
        return "-";
    }
    const bool below_zero = less(total_spread, items_spread);
    const Wide gap = below_zero ? difference(items_spread, total_spread) : difference(total_spread, items_spread);
    return hundredths(rounded(product(gap, hundred * k), product(total_spread, k - 1)), below_zero);
}

// r = C / sqrt(X Y), C the co-spread, X and Y the spreads: n (n - 1)
// cancels. Its hundredths, rounded half away from zero, are the greatest
// q with (2q - 1)^2 X Y <= 4 * 100^2 * C^2, found among 0 to 100 by
// comparing those squares exactly, in 256 bits.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the co-spread's parts, then the spreads
std::string correlation_text(Wide products_part, Wide sums_part, Wide x_spread, Wide y_spread, std::uint64_t n)
{
    if (n < 2 || is_zero(x_spread) || is_zero(y_spread)) {
        return "-";
    }
    const bool below_zero = less(products_part, sums_part);
    const Wide co_spread = below_zero ? difference(sums_part, products_part) : difference(products_part, sums_part);
    const Wider scaled = product(product(co_spread, co_spread), 4 * hundred * hundred);
    const Wider spreads = product(x_spread, y_spread);
    std::uint64_t q = hundred;
    while (q > 0 && less(scaled, product(spreads, (2 * q - 1) * (2 * q - 1)))) {
        --q;
    }
    return hundredths(wide(q), below_zero);
}

} // namespace dass42
