#include "tabulate/summary.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tabulate/wide.hpp"

namespace dass42 {

namespace {

// Figures are given in hundredths.
constexpr std::uint64_t hundred = 100;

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

std::string percentage(std::uint64_t count, std::uint64_t participants)
{
    return decimal(rounded(product(count, hundred), wide(participants)));
}

void append_padded(std::string& text, std::string_view field, std::size_t width)
{
    text += field;
    text.append(field.size() < width ? width - field.size() : 1, ' ');
}

// The summary's columns: a name, then its fields.
constexpr std::size_t name_width = 18;

// The figures' heading, then a line for each subscale.
void append_figures_lines(std::string& text, const StudyTally& study)
{
    constexpr std::size_t figure_width = 8;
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
}

// The subscales' heading, then a line for each band.
void append_band_lines(std::string& text, const StudyTally& study)
{
    constexpr std::size_t share_width = 14;
    append_padded(text, "", name_width);
    for (const Subscale subscale : column_order) {
        append_padded(text, scale_name(subscale), share_width);
    }
    text += "\n";
    for (std::size_t band = 0; band < band_words.size(); ++band) {
        append_padded(text, band_words.at(band), name_width);
        for (const SubscaleTally& tally : study.subscales) {
            append_padded(text, share(tally.in_band.at(band), study.participants), share_width);
        }
        text += "\n";
    }
}

// Each line ends with its last figure, not with the blanks after it.
std::string without_trailing_blanks(const std::string& text)
{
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

} // namespace

std::string share(std::uint64_t count, std::uint64_t participants)
{
    return std::to_string(count) + " (" + percentage(count, participants) + "%)";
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
    std::string text = "participants: " + std::to_string(study.participants) + "\n";
    if (study.refused_files > 0) {
        text += "refused files: " + std::to_string(study.refused_files) + "\n";
    }
    text += "\n";
    append_figures_lines(text, study);
    text += "\n";
    append_band_lines(text, study);
    return without_trailing_blanks(text);
}

} // namespace dass42
