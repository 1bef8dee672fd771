#include "tabulate/summary.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace dass42 {

namespace {

// An unsigned integer of 128 bits: what the exact figures' products need,
// written out since 32-bit processors have no such type. Only what the
// figures use: products, sums, differences, comparison, division.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

// Figures are given in hundredths.
constexpr std::uint64_t hundred = 100;

constexpr unsigned half_bits = 32;
constexpr std::uint64_t half_mask = 0xFFFF'FFFFULL;

Wide wide(std::uint64_t value)
{
    return {.high = 0, .low = value};
}

// a times b, whole.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a product's factors may be swapped
Wide product(std::uint64_t a, std::uint64_t b)
{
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

// a times b, where the product is known to fit.
Wide product(Wide a, std::uint64_t b)
{
    Wide result = product(a.low, b);
    result.high += a.high * b;
    return result;
}

Wide sum(Wide a, Wide b)
{
    const std::uint64_t low = a.low + b.low;
    return {.high = a.high + b.high + (low < a.low ? 1 : 0), .low = low};
}

// a less b, where b is not more than a.
Wide difference(Wide a, Wide b)
{
    return {.high = a.high - b.high - (a.low < b.low ? 1 : 0), .low = a.low - b.low};
}

bool less(Wide a, Wide b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

bool is_zero(Wide a)
{
    return a.high == 0 && a.low == 0;
}

// a divided by b (not zero), rounded down: long division, a bit at a time.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): dividend, then divisor, as written
Wide quotient(Wide a, Wide b)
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

// n / d rounded half away from zero, for n not below zero.
Wide rounded(Wide n, Wide d)
{
    return quotient(sum(product(n, 2), d), product(d, 2));
}

std::string decimal(Wide value)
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

// A figure in hundredths, as "12.34"; "-" before it where it is below
// zero, but for one that rounds to zero.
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

// n times the sum of squares less the square of the sum: the sum of the
// squared differences from the mean, times n, which is never below zero.
Wide spread(std::uint64_t n, std::uint64_t sum_of_values, std::uint64_t sum_of_squares)
{
    return difference(product(n, sum_of_squares), product(sum_of_values, sum_of_values));
}

std::string mean(const SubscaleTally& tally, std::uint64_t n)
{
    return hundredths(rounded(product(tally.total_sum, hundred), wide(n)), false);
}

// The sample deviation, sqrt(spread / (n (n - 1))), in hundredths: the
// greatest r with (2r - 1)^2 n (n - 1) <= 4 * 100^2 * spread, which is
// the root rounded half away from zero, found exactly from a close guess.
std::string deviation(const SubscaleTally& tally, std::uint64_t n)
{
    if (n < 2) {
        return "-";
    }
    const Wide scaled = product(spread(n, tally.total_sum, tally.total_squares), 4 * hundred * hundred);
    const Wide pairs = product(n, n - 1);
    const auto reaches = [&](std::uint64_t r) {
        return r == 0 || !less(scaled, product(pairs, (2 * r - 1) * (2 * r - 1)));
    };
    const double guess = std::sqrt(static_cast<double>(tally.total_squares) / static_cast<double>(n - 1) -
                                   static_cast<double>(tally.total_sum) * static_cast<double>(tally.total_sum) /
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

// The total at `position` (1 for the lowest) in order.
std::uint64_t total_at(const SubscaleTally& tally, std::uint64_t position)
{
    std::uint64_t seen = 0;
    for (std::size_t total = 0; total < tally.with_total.size(); ++total) {
        seen += tally.with_total.at(total);
        if (seen >= position) {
            return total;
        }
    }
    return 0;
}

// The middle total, or the midpoint of the two middle ones: "12" or "12.5".
std::string median(const SubscaleTally& tally, std::uint64_t n)
{
    const std::uint64_t twice = total_at(tally, (n + 1) / 2) + total_at(tally, n / 2 + 1);
    return std::to_string(twice / 2) + (twice % 2 == 0 ? "" : ".5");
}

std::string lowest(const SubscaleTally& tally)
{
    const auto* found =
        std::find_if(tally.with_total.begin(), tally.with_total.end(), [](std::uint64_t count) { return count > 0; });
    return std::to_string(found - tally.with_total.begin());
}

std::string highest(const SubscaleTally& tally)
{
    const auto found =
        std::find_if(tally.with_total.rbegin(), tally.with_total.rend(), [](std::uint64_t count) { return count > 0; });
    return std::to_string(tally.with_total.rend() - found - 1);
}

// Cronbach's alpha over the k items: k / (k - 1) * (1 - the items'
// variances summed / the total's variance). The variances' common factor
// n (n - 1) cancels, leaving k (T - I) / ((k - 1) T), T the total's
// spread and I the items' spreads summed; not defined where T is zero.
std::string alpha(const SubscaleTally& tally, std::uint64_t n)
{
    const Wide total = spread(n, tally.total_sum, tally.total_squares);
    if (n < 2 || is_zero(total)) {
        return "-";
    }
    Wide items;
    for (std::size_t item = 0; item < items_per_subscale; ++item) {
        items = sum(items, spread(n, tally.item_sum.at(item), tally.item_squares.at(item)));
    }
    constexpr std::uint64_t k = items_per_subscale;
    const bool below_zero = less(total, items);
    const Wide gap = below_zero ? difference(items, total) : difference(total, items);
    return hundredths(rounded(product(gap, hundred * k), product(total, k - 1)), below_zero);
}

std::string share(std::uint64_t count, std::uint64_t n)
{
    return std::to_string(count) + " (" + percentage(count, n) + "%)";
}

void append_padded(std::string& text, std::string_view field, std::size_t width)
{
    text += field;
    text.append(field.size() < width ? width - field.size() : 1, ' ');
}

} // namespace

std::string percentage(std::uint64_t count, std::uint64_t participants)
{
    return decimal(rounded(product(count, hundred), wide(participants)));
}

SubscaleFigures subscale_figures(const StudyTally& study, std::size_t column)
{
    const SubscaleTally& tally = study.subscales.at(column);
    const std::uint64_t n = study.participants;
    return {.mean = mean(tally, n),
            .deviation = deviation(tally, n),
            .median = median(tally, n),
            .lowest = lowest(tally),
            .highest = highest(tally),
            .alpha = alpha(tally, n)};
}

void add_record(StudyTally& study, const Record& record)
{
    ++study.participants;
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        const Subscale subscale = column_order.at(column);
        SubscaleTally& tally = study.subscales.at(column);
        const std::int32_t score = dass42::total(record.scores, subscale);
        const auto total = static_cast<std::uint64_t>(score);
        ++tally.with_total.at(static_cast<std::size_t>(score));
        tally.total_sum += total;
        tally.total_squares += total * total;
        ++tally.in_band.at(static_cast<std::size_t>(classify_severity(subscale, score)));
        const std::array<int, items_per_subscale> items = subscale_items(subscale);
        for (std::size_t item = 0; item < items.size(); ++item) {
            const auto given = static_cast<std::uint64_t>(answer(record.responses, items.at(item)));
            tally.item_sum.at(item) += given;
            tally.item_squares.at(item) += given * given;
        }
    }
}

std::string summary_text(const StudyTally& study)
{
    const std::uint64_t n = study.participants;
    constexpr std::size_t name_width = 18;
    constexpr std::size_t figure_width = 8;
    std::string text = "participants: " + std::to_string(n) + "\n\n";
    append_padded(text, "", name_width);
    for (const std::string_view heading : {"mean", "sd", "median", "min", "max", "alpha"}) {
        append_padded(text, heading, figure_width);
    }
    text += "\n";
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        append_padded(text, scale_name(column_order.at(column)), name_width);
        const SubscaleFigures figures = subscale_figures(study, column);
        for (const std::string* figure :
             {&figures.mean, &figures.deviation, &figures.median, &figures.lowest, &figures.highest, &figures.alpha}) {
            append_padded(text, *figure, figure_width);
        }
        text += "\n";
    }
    text += "\n";
    constexpr std::size_t share_width = 14;
    append_padded(text, "", name_width);
    for (const Subscale subscale : column_order) {
        append_padded(text, scale_name(subscale), share_width);
    }
    text += "\n";
    for (std::size_t band = 0; band < band_words.size(); ++band) {
        append_padded(text, band_words.at(band), name_width);
        for (const SubscaleTally& tally : study.subscales) {
            append_padded(text, share(tally.in_band.at(band), n), share_width);
        }
        text += "\n";
    }
    // Each line ends with its last figure, not with the blanks after it.
    std::string trimmed;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        std::string_view line(text.data() + start, end - start);
        while (!line.empty() && line.back() == ' ') {
            line.remove_suffix(1);
        }
        trimmed += line;
        trimmed += '\n';
    }
    return trimmed;
}

} // namespace dass42
