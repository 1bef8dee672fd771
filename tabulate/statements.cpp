/*
 * Works out how each statement behaves within its subscale and sets the results as a table of
 * padded text. statement_figures uses the sums already in the tally, so no participant's answers
 * are read again. It takes the statement's own sums out of its subscale's to get the rest, then
 * gives the exact spreads and products to the text functions. statements_text calls it for each
 * statement in the item bank and pads the strings it returns into columns.
 */
#include "tabulate/statements.hpp"

#include <algorithm>
#include <cstddef>

#include "instrument/scoring.hpp"
#include "tabulate/exact_figures.hpp"
#include "tabulate/text_columns.hpp"

namespace dass42 {

StatementFigures statement_figures(const StudyTally& study, int number)
{
    const Subscale subscale = item_bank.at(static_cast<std::size_t>(number) - 1).subscale;
    // The study's tallies lie in column_order, so the subscale's place there is looked up rather
    // than its enum value used.
    const auto column =
        static_cast<std::size_t>(std::find(column_order.begin(), column_order.end(), subscale) - column_order.begin());
    const SubscaleTally& tally = study.subscales.at(column);
    const std::array<int, items_per_subscale> items = subscale_items(subscale);
    const auto at = static_cast<std::size_t>(std::find(items.begin(), items.end(), number) - items.begin());
    const std::uint64_t n = study.participants;

    // The statement x and the rest of its subscale r = total - x, from
    // the sums of x, x^2, the total, its square and x times the total.
    const std::uint64_t x_sum = tally.item_sum.at(at);
    const std::uint64_t x_squares = tally.item_squares.at(at);
    const std::uint64_t x_times_total = tally.item_times_total.at(at);
    const std::uint64_t rest_sum = tally.total_sum - x_sum;
    // The sum of (total - x)^2, multiplied out. One participant with x = 2 and total = 10 gives
    // 100 - 40 + 4 = 64, which is 8 squared. With x = total = 3 the subtraction passes below zero,
    // but unsigned arithmetic wraps and adding x_squares brings it back to 0.
    const std::uint64_t rest_squares = tally.total_squares - 2 * x_times_total + x_squares;
    const std::uint64_t x_times_rest = x_times_total - x_squares;
    const Wide x_spread = spread(n, x_sum, x_squares);
    const Wide rest_spread = spread(n, rest_sum, rest_squares);
    Wide others;
    // Alpha needs the spreads of the statements left in, so this one's is passed over and the
    // count given below is one less.
    for (std::size_t item = 0; item < items_per_subscale; ++item) {
        if (item != at) {
            others = sum(others, spread(n, tally.item_sum.at(item), tally.item_squares.at(item)));
        }
    }
    return {.number = number,
            .subscale = subscale,
            .mean = mean_text(x_sum, n),
            .deviation = deviation_text(x_sum, x_squares, n),
            .answered = tally.item_answers.at(at),
            .item_rest = correlation_text(product(n, x_times_rest), product(x_sum, rest_sum), x_spread, rest_spread, n),
            .alpha_without = alpha_text(rest_spread, others, items_per_subscale - 1, n)};
}

std::string statements_text(const StudyTally& study)
{
    constexpr std::size_t number_width = 6;
    constexpr std::size_t name_width = 12;
    constexpr std::size_t figure_width = 8;
    std::string text;
    append_padded(text, " item", number_width);
    append_padded(text, "subscale", name_width);
    for (const std::string_view heading : {"mean", "sd", "0", "1", "2", "3", "r_rest", "alpha_if_dropped"}) {
        append_padded(text, heading, figure_width);
    }
    text += "\n";
    for (const Item& item : item_bank) {
        const StatementFigures figures = statement_figures(study, item.number);
        append_padded(text, std::to_string(item.number), number_width);
        append_padded(text, scale_name(item.subscale), name_width);
        append_padded(text, figures.mean, figure_width);
        append_padded(text, figures.deviation, figure_width);
        for (const std::uint64_t count : figures.answered) {
            append_padded(text, std::to_string(count), figure_width);
        }
        append_padded(text, figures.item_rest, figure_width);
        append_padded(text, figures.alpha_without, figure_width);
        text += "\n";
    }
    return without_trailing_blanks(text);
}

} // namespace dass42
