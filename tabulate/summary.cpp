/*
 * Folds records one at a time into integer sums and counts, then turns those into the summary's
 * text. add_record does all the counting; subscale_figures and share only read the tally, and
 * summary_text lays their strings out in two tables. One column index ties column_order to
 * study.subscales throughout, so both must keep the same order. Figures are worked out only on
 * request, from sums that do not depend on the order records came in.
 */
#include "tabulate/summary.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tabulate/exact_figures.hpp"
#include "tabulate/text_columns.hpp"
#include "tabulate/wide.hpp"

namespace dass42 {

namespace {

// Figures are given in hundredths.
constexpr std::uint64_t hundred = 100;

// The total at `position` (1 for the lowest) in order.
std::uint64_t total_at(const SubscaleTally& tally, std::uint64_t position)
{
    // Walks the counts upwards until they cover the position: with two records at total 3 and one
    // at 5, position 2 gives 3 and position 3 gives 5.
    std::uint64_t seen = 0;
    for (std::size_t total = 0; total < tally.with_total.size(); ++total) {
        seen += tally.with_total.at(total);
        if (seen >= position) {
            return total;
        }
    }
    // Reached only where position is more than the number of records counted.
    return 0;
}

// The middle total, or the midpoint of the two middle ones: "12" or "12.5".
std::string median(const SubscaleTally& tally, std::uint64_t n)
{
    // For n = 5 both positions are 3, so the sum is even; for n = 4 they are 2 and 3, and totals
    // 12 and 13 give 25, shown as "12.5".
    const std::uint64_t twice = total_at(tally, (n + 1) / 2) + total_at(tally, n / 2 + 1);
    return std::to_string(twice / 2) + (twice % 2 == 0 ? "" : ".5");
}

std::string lowest(const SubscaleTally& tally)
{
    const auto* found =
        std::find_if(tally.with_total.begin(), tally.with_total.end(), [](std::uint64_t count) { return count > 0; });
    // A slot's index is the total it counts, so the distance from the start is the answer.
    return std::to_string(found - tally.with_total.begin());
}

std::string highest(const SubscaleTally& tally)
{
    const auto found =
        std::find_if(tally.with_total.rbegin(), tally.with_total.rend(), [](std::uint64_t count) { return count > 0; });
    // From the last slot to rend is the array's whole size, so one is taken off to give an index.
    return std::to_string(tally.with_total.rend() - found - 1);
}

std::string percentage(std::uint64_t count, std::uint64_t participants)
{
    // Multiplies before dividing, in 128 bits, so nothing is lost early: 1 of 8 is 12.5, shown as
    // 13. Each share is rounded alone, so a column may not add up to 100: three bands of 1 in 3
    // show 33 each.
    return decimal(rounded(product(count, hundred), wide(participants)));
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
        // Must stay in the order of the headings above, which nothing else checks.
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
        // Goes by position, matching the headings because add_record files each subscale under its
        // column_order index.
        for (const SubscaleTally& tally : study.subscales) {
            append_padded(text, share(tally.in_band.at(band), study.participants), share_width);
        }
        text += "\n";
    }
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
    Wide items;
    for (std::size_t item = 0; item < items_per_subscale; ++item) {
        // Alpha sets the items' summed spreads against the total's, so both come from spread with
        // the same n.
        items = sum(items, spread(n, tally.item_sum.at(item), tally.item_squares.at(item)));
    }
    return {.mean = mean_text(tally.total_sum, n),
            .deviation = deviation_text(tally.total_sum, tally.total_squares, n),
            .median = median(tally, n),
            .lowest = lowest(tally),
            .highest = highest(tally),
            .alpha = alpha_text(spread(n, tally.total_sum, tally.total_squares), items, items_per_subscale, n)};
}

void add_record(StudyTally& study, const Record& record)
{
    ++study.participants;
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        const Subscale subscale = column_order.at(column);
        SubscaleTally& tally = study.subscales.at(column);
        const std::int32_t score = dass42::total(record.scores, subscale);
        const auto total = static_cast<std::uint64_t>(score);
        // A score outside 0 to highest_total makes at() throw std::out_of_range.
        ++tally.with_total.at(static_cast<std::size_t>(score));
        tally.total_sum += total;
        tally.total_squares += total * total;
        // The band's enum value is the index here and into band_words, so the two must share an
        // order.
        ++tally.in_band.at(static_cast<std::size_t>(classify_severity(subscale, score)));
        const std::array<int, items_per_subscale> items = subscale_items(subscale);
        for (std::size_t item = 0; item < items.size(); ++item) {
            const auto given = static_cast<std::uint64_t>(answer(record.responses, items.at(item)));
            tally.item_sum.at(item) += given;
            tally.item_squares.at(item) += given * given;
            ++tally.item_answers.at(item).at(static_cast<std::size_t>(given));
            // An answer of 2 in a total of 10 adds 20.
            tally.item_times_total.at(item) += given * total;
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
    // Padding leaves blanks after each last column. The trimming keeps only text up to the final
    // newline, so every line added must end in one.
    return without_trailing_blanks(text);
}

} // namespace dass42
