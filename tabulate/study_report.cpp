/*
 * Builds the study's report as one HTML page with inline styles and SVG charts, and picks and
 * orders the participants listed for follow-up. follow_up_of makes an entry from a record, and
 * order_follow_up has to sort the entries before study_report, which passes one Html through the
 * section writers in the page's order. Words that come from the files go in through text or
 * breakable_text, and the page's own literals through markup. Tallies and entries are reached by a
 * subscale's place in column_order, but the band tables by its enum value.
 */
#include "tabulate/study_report.hpp"

#include <algorithm>
#include <cmath>

#include "tabulate/html.hpp"
#include "tabulate/statements.hpp"

namespace dass42 {

namespace {

// The bands' colours, lightest for Normal: one hue growing darker, so
// that they stay apart printed in grey (each at least 20 of 255 grey
// levels from the next) and for a reader who does not tell red from
// green; the darkest still light enough for the bars drawn over it to
// stand out.
inline constexpr std::array<Markup, band_count> band_colours{
    "#ffffe5", "#fee391", "#fec44f", "#fe9929", "#ec7014",
};
// One band number indexes both arrays: some loops run to the size of the colours and others to
// that of the words, so a band added to one alone must not compile.
static_assert(band_colours.size() == band_words.size());

// Inline styles only: the policy below lets the page load nothing, run
// nothing, and send nothing anywhere. The bands' swatches' rules come
// between the two halves of the style sheet.
constexpr Markup page_start =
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
)";

// Begins inside the style element and closes it, so whatever is written before it must be style
// rules. On a narrow screen the follow-up table's heading is hidden and each cell gets its label
// from its position. The nth-child rules must therefore keep to the order of the cells
// append_follow_up writes, the last three being the subscales in column_order.
constexpr Markup style_end =
    R"(.band, .date, .manual { white-space: nowrap; }
.made { color: #333; margin: 0; }
.statement { min-width: 16em; }
.unseen { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
@media (max-width: 40rem) {
  body { padding: .5rem; font-size: 13px; }
  .subscale { grid-template-columns: 1fr; }
  th, td { padding: .15rem .25rem; }
  .follow-up .scroll { overflow-x: visible; }
  .follow-up thead { display: none; }
  .follow-up table, .follow-up tbody, .follow-up tr, .follow-up td { display: block; }
  .follow-up tr { border-bottom: 1px solid #bbb; padding: .3rem 0; }
  .follow-up td { border: 0; padding: .05rem 0; }
  .follow-up td::before { font-weight: 600; }
  .follow-up td:nth-child(1)::before { content: "File: "; }
  .follow-up td:nth-child(2)::before { content: "First name: "; }
  .follow-up td:nth-child(3)::before { content: "Last name: "; }
  .follow-up td:nth-child(4)::before { content: "Date: "; }
  .follow-up td:nth-child(5)::before { content: "Depression: "; }
  .follow-up td:nth-child(6)::before { content: "Anxiety: "; }
  .follow-up td:nth-child(7)::before { content: "Stress: "; }
}
@media print {
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  body { font-size: 8.5pt; max-width: none; padding: 0; }
  h1 { font-size: 13pt; }
  h2 { font-size: 10pt; margin: .5rem 0 .15rem; }
  .made { font-size: 7.5pt; }
  th, td { padding: .1rem .35rem; }
  .subscale { grid-template-columns: minmax(0, 1fr) auto; }
  .unseen { display: none; }
  .scroll { overflow: visible; }
  .bands { white-space: nowrap; }
  thead { display: table-header-group; }
  .statements { break-before: page; }
  tr { break-inside: avoid; }
}
</style>
</head>
<body>
<h1>DASS-42 study report</h1>
<p class="private">This report names participants and holds their health data. Keep it private to you: do not mail it or leave it where others may read it.</p>
)";

constexpr Markup page_end = "</body>\n</html>\n";

// Every printed page's margins: the report's title, when it was made, and
// the page's number. The time is the program's own digits and signs,
// which a style sheet's string takes as they are.
void append_page_margins(Html& html, const Provenance& provenance)
{
    html.markup("@page { margin: 12mm;\n  @top-left { content: \"DASS-42 study report\"; font: 8pt system-ui, "
                "sans-serif; color: #333; }\n  @top-right { content: \"Made ");
    html.text(clock_text(provenance.made));
    html.markup("\"; font: 8pt system-ui, sans-serif; color: #333; }\n  @bottom-right { content: \"Page \" "
                "counter(page) \" of \" counter(pages); font: 8pt system-ui, sans-serif; color: #333; }\n}\n");
}

// ".b0 { background: #ffffe5; } .b1 ...": each band's swatch class, on one
// line.
void append_swatch_rules(Html& html)
{
    for (std::size_t band = 0; band < band_colours.size(); ++band) {
        if (band > 0) {
            html.markup(" ");
        }
        html.markup(".b").number(band).markup(" { background: ");
        html.markup(band_colours.at(band)).markup("; }");
    }
    html.markup("\n");
}

void append_swatch(Html& html, std::size_t band)
{
    // The class has effect through the rule of the same number that append_swatch_rules writes
    // into the style sheet.
    html.markup("<span class=\"swatch b").number(band).markup("\"></span>");
}

// A row's heading: the band's swatch and its name.
void append_band_heading(Html& html, std::size_t band)
{
    // The row is left open: the caller adds its cells and closes it.
    html.markup(R"(<tr><th scope="row">)");
    append_swatch(html, band);
    html.text(band_words.at(band)).markup("</th>");
}

// A column's heading for each subscale, in the table's order.
void append_subscale_headings(Html& html)
{
    for (const Subscale subscale : column_order) {
        html.markup(R"(<th scope="col">)").text(scale_name(subscale)).markup("</th>");
    }
}

// "4 (40%)": a count and its share of the participants.
void append_share(Html& html, std::uint64_t count, std::uint64_t participants)
{
    html.text(share(count, participants));
}

// The tables hold each band's highest total, so a band begins one above the bound before it, and
// the first at 0. If band 0 ended at 9, band 1 would begin at 10. The default is the table the
// program classifies by; the manual's is passed in where the two are compared.
std::int32_t lowest_in_band(Subscale subscale, std::size_t band, const BandTable& bands = band_table)
{
    return band == 0 ? 0 : bands.at(static_cast<std::size_t>(subscale)).upper.at(band - 1) + 1;
}

// The last band has no bound in the table, so it runs up to the highest total there can be.
std::int32_t highest_in_band(Subscale subscale, std::size_t band, const BandTable& bands = band_table)
{
    const auto& upper = bands.at(static_cast<std::size_t>(subscale)).upper;
    return band < upper.size() ? upper.at(band) : static_cast<std::int32_t>(highest_total);
}

// "3 files" or "1 file".
void append_count(Html& html, std::uint64_t count, const Markup& one, const Markup& many)
{
    // Zero takes the plural, as in "0 files".
    html.number(count).markup(" ").markup(count == 1 ? one : many);
}

// Where the page came from, near its title: when and by what it was made,
// from how many files, when the study ran, and what its bands are.
void append_provenance(Html& html, const Provenance& from)
{
    html.markup("<p class=\"made\">Made ").text(clock_text(from.made)).markup(" by ").text(from.program);
    html.markup(" from ");
    append_count(html, from.files_given, "file", "files");
    if (from.files_refused == 0) {
        html.markup(", none refused.</p>\n");
    } else {
        html.markup(", ").number(from.files_refused).markup(" refused.</p>\n");
    }
    const StudyPeriod& period = from.period;
    // Both branches leave the paragraph and its sentence open: the part below on when the files
    // were saved ends them. The count of dates in another form is given beside a range of dates,
    // since without a range the sentence already says that no date has the form.
    if (period.earliest) {
        html.markup("<p class=\"made\">Dates typed from ").text(period.earliest_typed).markup(" to ");
        html.text(period.latest_typed);
        if (period.not_in_form > 0) {
            html.markup(", ");
            append_count(html, period.not_in_form, "date", "dates");
            html.markup(" not in the form DD/MM/YYYY");
        }
    } else {
        html.markup("<p class=\"made\">No date typed is in the form DD/MM/YYYY");
    }
    // Both ends must be known for a range to be given; with one missing, the page says that the
    // time is not known.
    if (from.first_saved && from.last_saved) {
        html.markup("; files saved from ").text(day_text(*from.first_saved)).markup(" to ");
        html.text(day_text(*from.last_saved)).markup(".</p>\n");
    } else {
        html.markup("; when the files were saved is not known.</p>\n");
    }
    html.markup("<p class=\"made\">The bands are a screening aid, not a diagnosis, and six of their bounds are one "
                "below those of the instrument's published manual: the band tables show where.</p>\n");
}

// Every file that made no row, each on a line of its own, however many:
// a reader must see who is missing from every figure below.
void append_refused(Html& html, const std::vector<RefusedFile>& refused)
{
    if (refused.empty()) {
        return;
    }
    html.markup("<section class=\"refused\">\n<h2>Refused files: ").number(refused.size()).markup("</h2>\n");
    html.markup("<p>These files are no record dass42 wrote, as they stand: they are in no figure, no chart and no "
                "list below.</p>\n");
    html.markup("<div class=\"scroll\">\n<table>\n<thead class=\"text\"><tr><th scope=\"col\">File</th><th "
                "scope=\"col\">Why</th></tr></thead>\n<tbody>\n");
    for (const RefusedFile& file : refused) {
        html.markup("<tr><td class=\"text\">").text(file.file).markup("</td><td class=\"text\">").text(file.why);
        html.markup("</td></tr>\n");
    }
    html.markup("</tbody>\n</table>\n</div>\n</section>\n");
}

// Writes two tables that stand side by side where the page is wide enough: the totals' figures
// with a row for each subscale, and the bands with a column for each. The second is read across
// the tallies, so one row compares the same band over the subscales.
void append_figures(Html& html, const StudyTally& study)
{
    html.markup("<p>Participants: <strong>").number(study.participants).markup("</strong></p>\n");
    html.markup("<div class=\"overview\">\n<div class=\"scroll\">\n<table>\n<caption>Totals</caption>\n<thead><tr><th "
                "scope=\"col\">Subscale</th><th scope=\"col\">Mean</th><th scope=\"col\">SD</th><th "
                "scope=\"col\">Median</th><th scope=\"col\">Min</th><th scope=\"col\">Max</th><th "
                "scope=\"col\">Alpha</th></tr></thead>\n<tbody>\n");
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        const SubscaleFigures figures = subscale_figures(study, column);
        html.markup("<tr><th scope=\"row\">").text(scale_name(column_order.at(column))).markup("</th>");
        // The pointers stand in the order of the headings above; a figure added or moved here
        // needs the same change there.
        for (const std::string* figure :
             {&figures.mean, &figures.deviation, &figures.median, &figures.lowest, &figures.highest, &figures.alpha}) {
            html.markup("<td>").text(*figure).markup("</td>");
        }
        html.markup("</tr>\n");
    }
    html.markup("</tbody>\n</table>\n</div>\n<div class=\"scroll\">\n<table>\n<caption>Bands</caption>\n<thead><tr><th "
                "scope=\"col\">Band</th>");
    append_subscale_headings(html);
    html.markup("</tr></thead>\n<tbody>\n");
    for (std::size_t band = 0; band < band_words.size(); ++band) {
        append_band_heading(html, band);
        // The cells follow the tallies' own order while the headings follow column_order, so the
        // two must agree or counts would stand under the wrong subscale.
        for (const SubscaleTally& tally : study.subscales) {
            html.markup("<td>");
            append_share(html, tally.in_band.at(band), study.participants);
            html.markup("</td>");
        }
        html.markup("</tr>\n");
    }
    html.markup("</tbody>\n</table>\n</div>\n</div>\n");
}

// The chart's frame, in the SVG's own units: a column for each total,
// the counts' scale to the left, the bands' counts above, the totals
// below.
constexpr int column_width = 10;
// Room for the counts' scale and its upright title, both drawn to the left of this edge.
constexpr int plot_left = 46;
constexpr int plot_top = 22;
constexpr int plot_height = 120;
// Totals start at 0, so there is one column more than the highest total. For a highest total of 42
// that is 43 columns, and the plot ends at 46 + 43 * 10 = 476.
constexpr int plot_right = plot_left + (static_cast<int>(highest_total) + 1) * column_width;
// SVG's y grows downwards, so the plot's foot is its top plus its height: 22 + 120 = 142.
constexpr int axis = plot_top + plot_height;
constexpr int chart_width = plot_right + 6;
// Leaves room for the totals, whose baseline is 14 under the axis.
constexpr int chart_height = axis + 20;
// Half of it falls on each side of a bar, so a bar is 8 wide and starts 1 inside its column.
constexpr int gap_between_bars = 2;
constexpr int above_the_plot = 6;   // a band's count, over its shade
constexpr int below_the_axis = 14;  // a total, under its column
constexpr int left_of_the_plot = 4; // the counts' scale
constexpr int text_height = 9;
constexpr int axis_title_left = 10; // the counts' title, turned upright

// The values index the array of SVG words in append_number_at, so their order must match it.
enum class Anchor { start, middle, end };

// A number drawn at (x, y).
void append_number_at(Html& html, int x, int y, Anchor anchor, std::uint64_t number)
{
    constexpr std::array<Markup, 3> anchors{"start", "middle", "end"};
    html.markup(R"(<text x=")").number(x).markup(R"(" y=")").number(y).markup(R"(" text-anchor=")");
    html.markup(anchors.at(static_cast<std::size_t>(anchor))).markup(R"(">)").number(number).markup("</text>\n");
}

// A rectangle in the chart's units, from its top left corner.
struct Box {
    int x;
    // y and height are long because a bar's come from std::lround; int would make the braces that
    // build a Box a narrowing error.
    long y;
    int width;
    long height;
};

// fill is a Markup because it is written into the attribute as it stands.
void append_rectangle(Html& html, const Box& box, const Markup& fill)
{
    html.markup(R"(<rect x=")").number(box.x).markup(R"(" y=")").number(box.y).markup(R"(" width=")");
    html.number(box.width).markup(R"(" height=")").number(box.height).markup(R"(" fill=")").markup(fill);
    html.markup("\"/>\n");
}

// A bar's height in the plot: its count's part of the most, rounded.
long bar_height(std::uint64_t count, std::uint64_t most)
{
    // most must be above zero. A count of 5 where the most is 8 gives 75 of the plot's 120. A
    // count of 1 beside a most of 300 gives 0.4, which rounds to a bar of no height.
    return std::lround(static_cast<double>(count) / static_cast<double>(most) * plot_height);
}

// The totals' distribution as bars, the bands shaded behind them, each
// band's count over it; the table beside holds the same figures.
void append_chart(Html& html, const SubscaleTally& tally, Subscale subscale)
{
    // The fullest total sets the scale, so its bar fills the plot's height. Each subscale's chart
    // has its own scale, and bars cannot be compared by height from one chart to another.
    const std::uint64_t most = *std::max_element(tally.with_total.begin(), tally.with_total.end());
    html.markup(R"(<svg viewBox="0 0 )").number(chart_width).markup(" ").number(chart_height);
    html.markup(R"(" aria-hidden="true" font-family="system-ui, sans-serif" font-size="11">)").markup("\n");
    for (std::size_t band = 0; band < band_colours.size(); ++band) {
        const int from = lowest_in_band(subscale, band);
        const int x = plot_left + from * column_width;
        // Both bounds belong to the band, hence the 1 added. A band from 10 to 13 covers four
        // columns: it starts at 46 + 100 = 146, is 40 wide, and ends at 186, where the band from
        // 14 begins.
        const int width = (highest_in_band(subscale, band) + 1 - from) * column_width;
        append_rectangle(html, {.x = x, .y = plot_top, .width = width, .height = plot_height}, band_colours.at(band));
        append_number_at(html, x + width / 2, plot_top - above_the_plot, Anchor::middle, tally.in_band.at(band));
        // The band's lowest total is written under the band's first column, so the axis is marked
        // where the bands change and not at even steps.
        append_number_at(html, x + column_width / 2, axis + below_the_axis, Anchor::middle,
                         static_cast<std::uint64_t>(from));
    }
    // SVG paints in the order of its elements, so the bars must come after the bands' shades or
    // they would be covered.
    for (std::size_t total = 0; total < tally.with_total.size(); ++total) {
        const std::uint64_t count = tally.with_total.at(total);
        // Besides leaving out empty bars, this keeps bar_height from dividing by zero: a count
        // above zero means that most is above zero too. With no participants the chart has no bars
        // and its scale reads 0 at both ends.
        if (count == 0) {
            continue;
        }
        // Drawn, not counted: the table beside gives the exact figures.
        const long height = bar_height(count, most);
        // The bar hangs from its top corner, so it starts its own height above the axis and ends
        // on it. For a total of 10 it starts at x = 46 + 100 + 1 = 147.
        append_rectangle(html,
                         {.x = plot_left + static_cast<int>(total) * column_width + gap_between_bars / 2,
                          .y = axis - height,
                          .width = column_width - gap_between_bars,
                          .height = height},
                         "#222");
    }
    // The loop above marks where each band begins; this adds the end of the last one, under the
    // last column.
    append_number_at(html, plot_right - column_width / 2, axis + below_the_axis, Anchor::middle, highest_total);
    html.markup(R"(<line x1=")").number(plot_left).markup(R"(" y1=")").number(axis).markup(R"(" x2=")");
    html.number(plot_right).markup(R"(" y2=")").number(axis).markup(R"(" stroke="#111"/>)").markup("\n");
    // SVG places text by its baseline, so the most is lowered by the text's height to stand just
    // inside the plot's top, while 0 sits on the axis.
    append_number_at(html, plot_left - left_of_the_plot, plot_top + text_height, Anchor::end, most);
    append_number_at(html, plot_left - left_of_the_plot, axis, Anchor::end, 0);
    // The totals' title heads their row, under the counts' scale.
    html.markup(R"(<text x=")").number(plot_left - left_of_the_plot).markup(R"(" y=")");
    html.number(axis + below_the_axis).markup(R"(" text-anchor="end">Total</text>)").markup("\n");
    const int middle = plot_top + plot_height / 2;
    html.markup(R"(<text x=")").number(axis_title_left).markup(R"(" y=")").number(middle);
    // The turn is about the text's own point, 10 across and 82 down. Without a centre, rotate
    // turns about the drawing's origin and would carry the title out of view.
    html.markup(R"(" text-anchor="middle" transform="rotate(-90 )").number(axis_title_left).markup(" ");
    // This literal holds a bracket followed by a quote, which would end a plain raw string, so it
    // has a delimiter of its own.
    html.number(middle).markup(R"lit()">Participants</text>)lit").markup("\n");
    html.markup("</svg>\n");
}

// Sets a chart beside its table of bands. The chart is marked aria-hidden, so a screen reader
// passes over it; the second table, kept out of sight by its class, gives such a reader the counts
// the bars show. The column must be valid for both column_order and the study's tallies.
void append_subscale(Html& html, const StudyTally& study, std::size_t column)
{
    const Subscale subscale = column_order.at(column);
    const SubscaleTally& tally = study.subscales.at(column);
    const std::string_view name = scale_name(subscale);
    html.markup("<section class=\"subscale\">\n<h2>").text(name).markup("</h2>\n<div>\n");
    append_chart(html, tally, subscale);
    html.markup("</div>\n<div>\n<table>\n<caption>").text(name);
    html.markup(" by band</caption>\n<thead><tr><th scope=\"col\">Band</th><th scope=\"col\">Totals</th><th "
                "scope=\"col\">Count</th></tr></thead>\n<tbody>\n");
    for (std::size_t band = 0; band < band_words.size(); ++band) {
        append_band_heading(html, band);
        const std::int32_t lowest = lowest_in_band(subscale, band);
        const std::int32_t highest = highest_in_band(subscale, band);
        html.markup("<td>").number(lowest).markup("\u2013").number(highest);
        const std::int32_t manual_lowest = lowest_in_band(subscale, band, manual_band_table);
        const std::int32_t manual_highest = highest_in_band(subscale, band, manual_band_table);
        // The manual's range is added where either end differs. As a band begins just above the
        // bound before it, one differing bound shows in two rows. If a band ended at 12 here and
        // at 13 in the manual, that row would carry the note, and so would the next, beginning at
        // 13 here and 14 there.
        if (manual_lowest != lowest || manual_highest != highest) {
            html.markup(" <span class=\"manual\">(manual ").number(manual_lowest).markup("\u2013");
            html.number(manual_highest).markup(")</span>");
        }
        html.markup("</td><td>");
        append_share(html, tally.in_band.at(band), study.participants);
        html.markup("</td></tr>\n");
    }
    html.markup("</tbody>\n</table>\n<table class=\"unseen\">\n<caption>How many had each ").text(name);
    html.markup(" total</caption>\n<thead><tr><th scope=\"col\">Total</th><th "
                "scope=\"col\">Participants</th></tr></thead>\n<tbody>\n");
    // Totals nobody had are left out, as they are from the chart.
    for (std::size_t total = 0; total < tally.with_total.size(); ++total) {
        if (tally.with_total.at(total) > 0) {
            html.markup("<tr><th scope=\"row\">").number(total).markup("</th><td>");
            html.number(tally.with_total.at(total)).markup("</td></tr>\n");
        }
    }
    html.markup("</tbody>\n</table>\n</div>\n</section>\n");
}

// The most characters of a file's name or a detail the follow-up list
// keeps on one line: a longer word wraps in its cell, every column on the
// page.
constexpr std::size_t longest_unbroken = 16;

// Writes the entries in the order it is given them, and its opening sentence promises the most
// severe first, so the list must already have been through order_follow_up. An empty list still
// gets its heading and a sentence, so that a reader can tell that nobody qualified.
void append_follow_up(Html& html, const std::vector<FollowUp>& follow_up)
{
    html.markup("<section class=\"follow-up\">\n<h2>Follow-up</h2>\n");
    if (follow_up.empty()) {
        html.markup("<p>Nobody's band is Severe or Extremely Severe on any subscale.</p>\n</section>\n");
        return;
    }
    html.markup("<p>").number(follow_up.size());
    if (follow_up.size() == 1) {
        html.markup(" participant has");
    } else {
        html.markup(" participants have");
    }
    html.markup(" a Severe or Extremely Severe band on a subscale, most severe first.</p>\n");
    html.markup(
        "<div class=\"scroll\">\n<table>\n<thead class=\"text\"><tr><th scope=\"col\">File</th><th scope=\"col\">First "
        "name</th><th scope=\"col\">Last name</th><th scope=\"col\">Date</th>");
    append_subscale_headings(html);
    html.markup("</tr></thead>\n<tbody>\n");
    for (const FollowUp& entry : follow_up) {
        html.markup("<tr><td class=\"text\">").breakable_text(entry.file, longest_unbroken);
        for (const std::string* detail : {&entry.participant.first_name, &entry.participant.last_name}) {
            html.markup("</td><td class=\"text\">").breakable_text(*detail, longest_unbroken);
        }
        // The date is what was typed and may have any form or length, so it is given room to break
        // like the names.
        html.markup("</td><td class=\"text date\">").breakable_text(entry.participant.date, longest_unbroken);
        for (std::size_t column = 0; column < column_order.size(); ++column) {
            // The band's enum value serves as the index of its word and its swatch, so
            // SeverityBand must count from 0 in the order of band_words.
            const auto band = static_cast<std::size_t>(entry.bands.at(column));
            html.markup(R"(</td><td class="text bands"><span class="band">)");
            append_swatch(html, band);
            html.text(band_words.at(band)).markup("</span> (").number(entry.totals.at(column)).markup(")");
        }
        html.markup("</td></tr>\n");
    }
    html.markup("</tbody>\n</table>\n</div>\n</section>\n");
}

// Each statement's figures, the cells in the text table's order and each
// written as it writes them, then the statement's words; on a page of its
// own when printed.
void append_statements(Html& html, const StudyTally& study)
{
    html.markup("<section class=\"statements\">\n<h2>Each statement</h2>\n<p>How each statement's answers fall, "
                "how it goes with the rest of its subscale (r, Pearson's, with the subscale's total without it), and "
                "its subscale's alpha without it.</p>\n");
    html.markup("<div class=\"scroll\">\n<table>\n<thead><tr><th scope=\"col\">Item</th><th "
                "scope=\"col\">Subscale</th><th scope=\"col\">Mean</th><th scope=\"col\">SD</th><th "
                "scope=\"col\">0</th><th scope=\"col\">1</th><th scope=\"col\">2</th><th scope=\"col\">3</th><th "
                "scope=\"col\">r rest</th><th scope=\"col\">Alpha if dropped</th><th scope=\"col\" "
                "class=\"text\">Statement</th></tr></thead>\n<tbody>\n");
    // The loops below keep the order of the headings above: two figures, the four counts, then two
    // more. The counts are plain numbers, while the figures arrive already worded, with "-" where
    // one cannot be worked out.
    for (const Item& item : item_bank) {
        const StatementFigures figures = statement_figures(study, item.number);
        html.markup("<tr><th scope=\"row\">").number(item.number).markup("</th><td class=\"text\">");
        html.text(scale_name(item.subscale)).markup("</td>");
        for (const std::string* figure : {&figures.mean, &figures.deviation}) {
            html.markup("<td>").text(*figure).markup("</td>");
        }
        for (const std::uint64_t count : figures.answered) {
            html.markup("<td>").number(count).markup("</td>");
        }
        for (const std::string* figure : {&figures.item_rest, &figures.alpha_without}) {
            html.markup("<td>").text(*figure).markup("</td>");
        }
        html.markup("<td class=\"text statement\">").text(item.text).markup("</td></tr>\n");
    }
    html.markup("</tbody>\n</table>\n</div>\n</section>\n");
}

// Compares the enum's values, so SeverityBand must run from mildest to most severe.
SeverityBand highest_band(const FollowUp& entry)
{
    return *std::max_element(entry.bands.begin(), entry.bands.end());
}

// Adds the three subscales' totals to rank participants whose highest bands are equal; no band is
// read from this sum.
std::int32_t totals_summed(const FollowUp& entry)
{
    return entry.totals.at(0) + entry.totals.at(1) + entry.totals.at(2);
}

} // namespace

// Totals and bands are stored by place in column_order, the order in which append_follow_up reads
// them back. The participant's details are copied once the record is known to qualify. table_row
// is left empty for the caller, who fills it where the follow-up list is to be written.
std::optional<FollowUp> follow_up_of(std::string_view file, const Record& record)
{
    FollowUp entry{.file = std::string(file), .participant = {}, .totals = {}, .bands = {}, .table_row = {}};
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        const Subscale subscale = column_order.at(column);
        entry.totals.at(column) = total(record.scores, subscale);
        entry.bands.at(column) = classify_severity(subscale, entry.totals.at(column));
    }
    // One subscale is enough: Normal, Normal and Severe is kept, while Moderate on all three is
    // not.
    if (highest_band(entry) < SeverityBand::Severe) {
        return std::nullopt;
    }
    entry.participant = record.participant;
    return entry;
}

// Extremely Severe on one subscale with totals adding up to 30 comes before Severe with totals
// adding up to 60, as the sums count between equal bands. Two entries equal in both are not before
// each other either way, which sorting requires of a comparison.
bool more_severe(const FollowUp& a, const FollowUp& b)
{
    if (highest_band(a) != highest_band(b)) {
        return highest_band(a) > highest_band(b);
    }
    return totals_summed(a) > totals_summed(b);
}

// The sort is stable, so participants who tie keep the order they had in the list, and the same
// input gives the same report.
void order_follow_up(std::vector<FollowUp>& follow_up)
{
    std::stable_sort(follow_up.begin(), follow_up.end(), more_severe);
}

// Expects follow_up already sorted, and a study with at least one participant, as
// statement_figures requires.
std::string study_report(const StudyTally& study, const std::vector<FollowUp>& follow_up,
                         const std::vector<RefusedFile>& refused, const Provenance& provenance)
{
    Html html;
    html.markup(page_start);
    // The swatches' rules and the page margins have to come between the two halves of the style
    // sheet: page_start leaves the style element open and style_end closes it and begins the body.
    append_swatch_rules(html);
    append_page_margins(html, provenance);
    html.markup(style_end);
    append_provenance(html, provenance);
    append_refused(html, refused);
    append_figures(html, study);
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        append_subscale(html, study, column);
    }
    append_follow_up(html, follow_up);
    append_statements(html, study);
    html.markup(page_end);
    return html.take();
}

} // namespace dass42
