/*
 * Builds the study page as one string that the append helpers add to in turn, so the order of
 * calls is the order on the page: head and styles, summary tables, a section for each subscale,
 * the follow-up list, the closing tags. Counts come from a tally made beforehand. follow_up_of
 * makes list entries from single records, and more_severe gives the order to sort them in before
 * study_report, which prints them as they come. Columns follow column_order throughout, and a band
 * is an index from 0, the mildest, shared by words, colours, style classes and limits.
 */
#include "tabulate/study_report.hpp"

#include <algorithm>
#include <cmath>

#include "characters/characters.hpp"

namespace dass42 {

namespace {

// The bands' colours, lightest for Normal: one hue growing darker, so
// that they stay apart printed in grey and for a reader who does not tell
// red from green; the darkest still light enough for the bars drawn over
// it to stand out.
inline constexpr std::array<std::string_view, band_count> band_colours{
    "#fff7bc", "#fee391", "#fec44f", "#fe9929", "#ec7014",
};
// The chart loops over the colours and the tables over the words, with the same index, so both
// need the same length. The .b0 to .b4 style rules below repeat these colours by hand: change one
// and the other must follow.
static_assert(band_colours.size() == band_words.size());

// Inline styles only: the policy below lets the page load nothing, run
// nothing, and send nothing anywhere.
constexpr std::string_view page_start =
    R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'">
<meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>DASS-42 study report</title>
<style>
body { font: 15px/1.4 system-ui, sans-serif; color: #111; background: #fff; max-width: 74rem; margin: 0 auto; padding: 1rem; }
h1 { font-size: 1.5rem; margin: 0 0 .3rem; }
h2 { font-size: 1.15rem; margin: 1.2rem 0 .4rem; }
p { margin: .3rem 0; }
table { border-collapse: collapse; }
caption { text-align: left; font-weight: 600; padding: 0 0 .2rem; }
th, td { padding: .15rem .5rem; border-bottom: 1px solid #bbb; text-align: right; vertical-align: top; }
th:first-child, .text, .text th { text-align: left; }
thead th { border-bottom: 2px solid #111; }
.private { border-left: 4px solid #ec7014; padding-left: .5rem; }
.overview { display: flex; flex-wrap: wrap; gap: .8rem 2.5rem; align-items: flex-start; }
.scroll { overflow-x: auto; max-width: 100%; min-width: 0; }
.subscale { display: grid; grid-template-columns: minmax(0, 3fr) minmax(0, 2fr); gap: .2rem 1.2rem; align-items: center; break-inside: avoid; }
.subscale h2 { grid-column: 1 / -1; margin-bottom: 0; }
svg { display: block; width: 100%; height: auto; }
.swatch { display: inline-block; width: .8em; height: .8em; border: 1px solid #111; margin-right: .35em; vertical-align: -.05em; }
.b0 { background: #fff7bc; } .b1 { background: #fee391; } .b2 { background: #fec44f; } .b3 { background: #fe9929; } .b4 { background: #ec7014; }
.band, .date { white-space: nowrap; }
.unseen { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
@media (max-width: 40rem) {
  body { padding: .5rem; font-size: 13px; }
  .subscale { grid-template-columns: 1fr; }
  th, td { padding: .15rem .25rem; }
}
@page { margin: 12mm; }
@media print {
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  body { font-size: 8.5pt; max-width: none; padding: 0; }
  h1 { font-size: 13pt; }
  h2 { font-size: 10pt; margin: .5rem 0 .15rem; }
  .subscale { grid-template-columns: 3fr 2fr; }
  .unseen { display: none; }
  .scroll { overflow: visible; }
  .bands { white-space: nowrap; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; }
}
</style>
</head>
<body>
<h1>DASS-42 study report</h1>
<p class="private">This report names participants and holds their health data. Keep it private to you: do not mail it or leave it where others may read it.</p>
)";

constexpr std::string_view page_end = "</body>\n</html>\n";

// Text a participant or a command line gave: shown as the table shows it
// (valid UTF-8, controls and stray bytes as \xHH), then as text, never
// markup.
void append_text(std::string& html, std::string_view text)
{
    // Table escaping comes first, so the switch works on its result. The five characters replaced
    // are ASCII and never occur inside a longer UTF-8 sequence, so going byte by byte cannot split
    // a character.
    for (const char c : escaped_for_table(text)) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        case '\'': html += "&#39;"; break;
        default: html += c; break;
        }
    }
}

// The colour comes from the page's style rules: band 4 gets class b4. There are rules for 0 to 4
// only, so another number would leave the square without a colour.
void append_swatch(std::string& html, std::size_t band)
{
    html += "<span class=\"swatch b" + std::to_string(band) + "\"></span>";
}

// A row's heading: the band's swatch and its name.
void append_band_heading(std::string& html, std::size_t band)
{
    // Leaves the table row open: the caller adds the cells and must close it.
    html += R"(<tr><th scope="row">)";
    append_swatch(html, band);
    html += band_words.at(band);
    html += "</th>";
}

// A column's heading for each subscale, in the table's order.
void append_subscale_headings(std::string& html)
{
    for (const Subscale subscale : column_order) {
        html += R"(<th scope="col">)";
        html += scale_name(subscale);
        html += "</th>";
    }
}

// Bands meet without a gap, so one starts just above the upper limit of the band before it: if
// band 0 ends at 9, band 1 starts at 10. Band 0 has none before it and starts at 0.
std::int32_t lowest_in_band(Subscale subscale, std::size_t band)
{
    return band == 0 ? 0 : band_table.at(static_cast<std::size_t>(subscale)).upper.at(band - 1) + 1;
}

std::int32_t highest_in_band(Subscale subscale, std::size_t band)
{
    // A band past the end of the limits has none of its own and runs up to the highest total, so
    // the top band closes the scale.
    const auto& upper = band_table.at(static_cast<std::size_t>(subscale)).upper;
    return band < upper.size() ? upper.at(band) : static_cast<std::int32_t>(highest_total);
}

// Writes the two summary tables side by side in a wrapping box: subscales run down the first and
// across the second. Each percentage is a share of all participants, so it is to be read down its
// column.
void append_figures(std::string& html, const StudyTally& study)
{
    html += "<p>Participants: <strong>" + std::to_string(study.participants) + "</strong></p>\n";
    html += "<div class=\"overview\">\n<div class=\"scroll\">\n<table>\n<caption>Totals</caption>\n<thead><tr><th "
            "scope=\"col\">Subscale</th><th scope=\"col\">Mean</th><th scope=\"col\">SD</th><th "
            "scope=\"col\">Median</th><th scope=\"col\">Min</th><th scope=\"col\">Max</th><th "
            "scope=\"col\">Alpha</th></tr></thead>\n<tbody>\n";
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        // The same index picks the tally here and the name below, so the study's subscales must be
        // stored in column_order.
        const SubscaleFigures figures = subscale_figures(study, column);
        html += "<tr><th scope=\"row\">";
        html += scale_name(column_order.at(column));
        html += "</th>";
        // The figures arrive as finished text, and their order here must match the headings above.
        // The list holds pointers so that the strings are not copied.
        for (const std::string* figure :
             {&figures.mean, &figures.deviation, &figures.median, &figures.lowest, &figures.highest, &figures.alpha}) {
            html += "<td>" + *figure + "</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n</div>\n<div class=\"scroll\">\n<table>\n<caption>Bands</caption>\n<thead><tr><th "
            "scope=\"col\">Band</th>";
    append_subscale_headings(html);
    html += "</tr></thead>\n<tbody>\n";
    for (std::size_t band = 0; band < band_words.size(); ++band) {
        append_band_heading(html, band);
        // Walks the tallies directly, without column_order; the cells land under the right
        // headings because both have the same order.
        for (const SubscaleTally& tally : study.subscales) {
            const std::uint64_t count = tally.in_band.at(band);
            html += "<td>" + std::to_string(count) + " (" + percentage(count, study.participants) + "%)</td>";
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n</div>\n</div>\n";
}

// The chart's frame, in the SVG's own units: a column for each total,
// the counts' scale to the left, the bands' counts above, the totals
// below.
constexpr int column_width = 10;
constexpr int plot_left = 34;
constexpr int plot_top = 22;
constexpr int plot_height = 120;
// One column more than the highest total, since a total of 0 has a column too: with a highest
// total of 42 this is 34 + 43 * 10 = 464.
constexpr int plot_right = plot_left + (static_cast<int>(highest_total) + 1) * column_width;
// SVG's y grows downwards, so the foot of the plot is its top plus its height: 22 + 120 = 142.
// Bars are measured upwards from here by subtracting.
constexpr int axis = plot_top + plot_height;
constexpr int chart_width = plot_right + 6;
constexpr int chart_height = axis + 20;
// Split evenly between a bar's two sides: a bar is 8 wide in its column of 10, with 1 free on the
// left and 1 on the right.
constexpr int gap_between_bars = 2;
constexpr int above_the_plot = 6;   // a band's count, over its shade
constexpr int below_the_axis = 14;  // a total, under its column
constexpr int left_of_the_plot = 4; // the counts' scale
constexpr int text_height = 9;

// The values index the list of SVG words in append_text_at, so both must keep the same order.
enum class Anchor { start, middle, end };

// The point given is on the text's baseline, and the anchor says which part of the text sits at x.
// The text goes in unescaped, which suits the numbers passed here; anything a participant typed
// needs append_text.
void append_text_at(std::string& html, int x, int y, Anchor anchor, std::string_view text)
{
    constexpr std::array<std::string_view, 3> anchors{"start", "middle", "end"};
    html += R"(<text x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) + R"(" text-anchor=")";
    html += anchors.at(static_cast<std::size_t>(anchor));
    html += R"(">)";
    html += text;
    html += "</text>\n";
}

// The y given is the top edge, as SVG has it. It and the height are long because bar heights come
// from std::lround.
void append_rectangle(std::string& html, int x, long y, int width, long height, std::string_view fill)
{
    html += R"(<rect x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) + R"(" width=")" +
            std::to_string(width) + R"(" height=")" + std::to_string(height) + R"(" fill=")";
    html += fill;
    html += "\"/>\n";
}

// The totals' distribution as bars, the bands shaded behind them, each
// band's count over it; the table beside holds the same figures.
void append_chart(std::string& html, const SubscaleTally& tally, Subscale subscale)
{
    // The tallest bar fills the plot and the others are scaled to it. Were all counts 0, the loop
    // over totals would skip each one before dividing by this.
    const std::uint64_t most = *std::max_element(tally.with_total.begin(), tally.with_total.end());
    html += R"(<svg viewBox="0 0 )" + std::to_string(chart_width) + " " + std::to_string(chart_height) +
            R"(" aria-hidden="true" font-family="system-ui, sans-serif" font-size="11">)" + "\n";
    // SVG paints in document order, so the shades must be written before the bars or they would
    // cover them. A band from 10 to 13 starts at x = 34 + 10 * 10 = 134 and is (13 + 1 - 10) * 10
    // = 40 wide, with its count centred at 154.
    for (std::size_t band = 0; band < band_colours.size(); ++band) {
        const int from = lowest_in_band(subscale, band);
        const int x = plot_left + from * column_width;
        const int width = (highest_in_band(subscale, band) + 1 - from) * column_width;
        append_rectangle(html, x, plot_top, width, plot_height, band_colours.at(band));
        append_text_at(html, x + width / 2, plot_top - above_the_plot, Anchor::middle,
                       std::to_string(tally.in_band.at(band)));
        // Only the total each band starts at is labelled, under the middle of its column; the
        // highest total gets its label after the loop.
        append_text_at(html, x + column_width / 2, axis + below_the_axis, Anchor::middle, std::to_string(from));
    }
    for (std::size_t total = 0; total < tally.with_total.size(); ++total) {
        const std::uint64_t count = tally.with_total.at(total);
        if (count == 0) {
            continue;
        }
        // Drawn, not counted: the table beside gives the exact figures.
        const long height = std::lround(static_cast<double>(count) / static_cast<double>(most) * plot_height);
        // With 3 participants at this total and 8 at the commonest, the bar is 3 / 8 * 120 = 45
        // high and its top lies at 142 - 45 = 97. For a total of 5 its left edge is 34 + 50 + 1 =
        // 85.
        append_rectangle(html, plot_left + static_cast<int>(total) * column_width + gap_between_bars / 2, axis - height,
                         column_width - gap_between_bars, height, "#222");
    }
    append_text_at(html, plot_right - column_width / 2, axis + below_the_axis, Anchor::middle,
                   std::to_string(highest_total));
    // The axis line is written after the bars, so it is painted over their feet.
    html += R"(<line x1=")" + std::to_string(plot_left) + R"(" y1=")" + std::to_string(axis) + R"(" x2=")" +
            std::to_string(plot_right) + R"(" y2=")" + std::to_string(axis) + R"(" stroke="#111"/>)" + "\n";
    // The counts' scale has just two marks, the largest count and 0. The upper one is moved down
    // by about the height of the text, so that it hangs from the top of the plot instead of
    // standing above it.
    append_text_at(html, plot_left - left_of_the_plot, plot_top + text_height, Anchor::end, std::to_string(most));
    append_text_at(html, plot_left - left_of_the_plot, axis, Anchor::end, "0");
    html += "</svg>\n";
}

// The heading spans the section's grid; the chart and the tables are its two cells, so each needs
// its own div. The index serves both column_order and the study's tallies.
void append_subscale(std::string& html, const StudyTally& study, std::size_t column)
{
    const Subscale subscale = column_order.at(column);
    const SubscaleTally& tally = study.subscales.at(column);
    const std::string_view name = scale_name(subscale);
    html += "<section class=\"subscale\">\n<h2>";
    html += name;
    html += "</h2>\n<div>\n";
    append_chart(html, tally, subscale);
    html += "</div>\n<div>\n<table>\n<caption>";
    html += name;
    html += " by band</caption>\n<thead><tr><th scope=\"col\">Band</th><th scope=\"col\">Totals</th><th "
            "scope=\"col\">Count</th></tr></thead>\n<tbody>\n";
    for (std::size_t band = 0; band < band_words.size(); ++band) {
        const std::uint64_t count = tally.in_band.at(band);
        append_band_heading(html, band);
        // Shows the band's range with the same two functions that place its shade in the chart, so
        // table and picture cannot disagree about the limits.
        html += "<td>" + std::to_string(lowest_in_band(subscale, band)) + "\u2013" +
                std::to_string(highest_in_band(subscale, band)) + "</td><td>" + std::to_string(count) + " (" +
                percentage(count, study.participants) + "%)</td></tr>\n";
    }
    // This table stands in for the chart, which is hidden from screen readers. The style clips it
    // out of sight instead of using display: none, which would hide it from them too; only in
    // print is it dropped.
    html += "</tbody>\n</table>\n<table class=\"unseen\">\n<caption>How many had each ";
    html += name;
    html += " total</caption>\n<thead><tr><th scope=\"col\">Total</th><th "
            "scope=\"col\">Participants</th></tr></thead>\n<tbody>\n";
    for (std::size_t total = 0; total < tally.with_total.size(); ++total) {
        // Totals nobody had get no row, just as they get no bar.
        if (tally.with_total.at(total) > 0) {
            html += "<tr><th scope=\"row\">" + std::to_string(total) + "</th><td>" +
                    std::to_string(tally.with_total.at(total)) + "</td></tr>\n";
        }
    }
    html += "</tbody>\n</table>\n</div>\n</section>\n";
}

void append_follow_up(std::string& html, const std::vector<FollowUp>& follow_up)
{
    html += "<section class=\"follow-up\">\n<h2>Follow-up</h2>\n";
    // An empty list gets a sentence in place of a table. This path returns early, so it has to
    // close the section itself.
    if (follow_up.empty()) {
        html += "<p>Nobody's band is Severe or Extremely Severe on any subscale.</p>\n</section>\n";
        return;
    }
    html += "<p>" + std::to_string(follow_up.size()) +
            (follow_up.size() == 1 ? " participant has" : " participants have") +
            " a Severe or Extremely Severe band on a subscale, most severe first.</p>\n";
    html +=
        "<div class=\"scroll\">\n<table>\n<thead class=\"text\"><tr><th scope=\"col\">File</th><th scope=\"col\">First "
        "name</th><th scope=\"col\">Last name</th><th scope=\"col\">Date</th>";
    append_subscale_headings(html);
    html += "</tr></thead>\n<tbody>\n";
    for (const FollowUp& entry : follow_up) {
        html += "<tr><td class=\"text\">";
        // The file name and the participant's details are the page's only text from outside the
        // program, so each goes through append_text; a name such as <b> then shows as typed.
        append_text(html, entry.file);
        // Each round closes the cell before it and opens its own, so the row starts with one open
        // cell and the last is closed after the bands.
        for (const std::string* detail : {&entry.participant.first_name, &entry.participant.last_name}) {
            html += "</td><td class=\"text\">";
            append_text(html, *detail);
        }
        html += "</td><td class=\"text date\">";
        append_text(html, entry.participant.date);
        for (std::size_t column = 0; column < column_order.size(); ++column) {
            // The band's numeric value serves as index for both the word and the swatch, so
            // SeverityBand must count from 0 in the order of band_words.
            const auto band = static_cast<std::size_t>(entry.bands.at(column));
            html += R"(</td><td class="text bands"><span class="band">)";
            append_swatch(html, band);
            html += band_words.at(band);
            html += "</span> (" + std::to_string(entry.totals.at(column)) + ")";
        }
        html += "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n</div>\n</section>\n";
}

// Relies on SeverityBand's values rising with severity. The array has a fixed size above zero, so
// there is a largest element to read.
SeverityBand highest_band(const FollowUp& entry)
{
    return *std::max_element(entry.bands.begin(), entry.bands.end());
}

// Adds three totals by position, so a change in the number of subscales has to be made here as
// well.
std::int32_t totals_summed(const FollowUp& entry)
{
    return entry.totals.at(0) + entry.totals.at(1) + entry.totals.at(2);
}

} // namespace

// Takes the totals from the record's scores and works out each band afresh. The totals and bands
// are filled by column, which is how the report's table reads them back.
std::optional<FollowUp> follow_up_of(std::string_view file, const Record& record)
{
    FollowUp entry{.file = std::string(file), .participant = {}, .totals = {}, .bands = {}};
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        const Subscale subscale = column_order.at(column);
        entry.totals.at(column) = total(record.scores, subscale);
        entry.bands.at(column) = classify_severity(subscale, entry.totals.at(column));
    }
    // One band is enough: Normal, Mild and Severe make an entry, while three times Moderate does
    // not.
    if (highest_band(entry) < SeverityBand::Severe) {
        return std::nullopt;
    }
    // The personal details are copied only once the entry is known to be needed.
    entry.participant = record.participant;
    return entry;
}

// Two entries with equal bands and sums give false both ways round, as a sort's comparison must;
// that is also what lets a stable sort leave them in place.
bool more_severe(const FollowUp& a, const FollowUp& b)
{
    // The sum counts only between equal highest bands: an Extremely Severe entry with a sum of 30
    // goes before a Severe one with 70.
    if (highest_band(a) != highest_band(b)) {
        return highest_band(a) > highest_band(b);
    }
    return totals_summed(a) > totals_summed(b);
}

// Neither sorts nor filters the follow-up list. Nothing is written to a file here; the caller gets
// the finished page as a string.
std::string study_report(const StudyTally& study, const std::vector<FollowUp>& follow_up)
{
    // The opening text leaves the body element open; the sections must come between it and
    // page_end, which closes it.
    std::string html(page_start);
    append_figures(html, study);
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        append_subscale(html, study, column);
    }
    append_follow_up(html, follow_up);
    html += page_end;
    return html;
}

} // namespace dass42
