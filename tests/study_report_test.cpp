// The study's page: who it names and in what order, the figures it puts
// in its tables, and that what a participant typed shows as text and
// nothing on the page runs or loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/scoring.hpp"
#include "tabulate/html.hpp"
#include "tabulate/study_report.hpp"
#include "tabulate/summary.hpp"

namespace dass42::test {
namespace {

// Sets the totals directly instead of scoring answers, so a test can choose any band for each
// subscale on its own. Last name and date are the same in every record unless a test changes them
// afterwards.
Record record_with(std::int32_t depression, std::int32_t anxiety, std::int32_t stress, std::string first_name = "Ann")
{
    Record record;
    record.participant = {.first_name = std::move(first_name), .last_name = "Lee", .date = "2026-12-18"};
    record.scores = {.depression = depression, .anxiety = anxiety, .stress = stress};
    return record;
}

// Severe begins at 20 depression, 15 anxiety and 26 stress, as dass42
// rates them.
TEST(StudyReport, OnlyASevereOrExtremelySevereBandIsFollowedUp)
{
    struct Case {
        std::int32_t depression;
        std::int32_t anxiety;
        std::int32_t stress;
        bool named;
    };
    for (const Case& c : std::to_array<Case>({
             {0, 0, 0, false},
             {19, 14, 25, false}, // each the highest Moderate
             {20, 0, 0, true},
             {0, 15, 0, true},
             {0, 0, 26, true},
             {42, 42, 42, true},
             {19, 14, 34, true}, // Extremely Severe stress alone
         })) {
        const std::optional<FollowUp> entry = follow_up_of("a.txt", record_with(c.depression, c.anxiety, c.stress));
        EXPECT_EQ(entry.has_value(), c.named) << c.depression << " " << c.anxiety << " " << c.stress;
    }
    // Depression 21 lies in Severe (20 to 26), while anxiety 20 and stress 34 are each the lowest
    // Extremely Severe total. Totals and bands are both held in the order depression, anxiety,
    // stress, and the file name keeps its folder.
    const std::optional<FollowUp> entry = follow_up_of("dir/a.txt", record_with(21, 20, 34));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->file, "dir/a.txt");
    EXPECT_EQ(entry->participant.first_name, "Ann");
    EXPECT_EQ(entry->totals, (std::array<std::int32_t, 3>{21, 20, 34}));
    EXPECT_EQ(entry->bands, (std::array<SeverityBand, 3>{SeverityBand::Severe, SeverityBand::ExtremelySevere,
                                                         SeverityBand::ExtremelySevere}));
}

// Most severe first: by the highest band, then the totals' sum, then the
// order given.
TEST(StudyReport, FollowUpListRunsFromTheMostSevere)
{
    const std::vector<std::pair<std::string, Record>> given{
        {"severe, sum 21", record_with(21, 0, 0)},
        {"extremely severe, sum 28", record_with(28, 0, 0)},
        {"severe, sum 45", record_with(21, 14, 10)},
        {"extremely severe, sum 28 again", record_with(0, 20, 8)},
        {"extremely severe, sum 60", record_with(10, 20, 30)},
        {"severe, sum 21 again", record_with(0, 15, 6)},
    };
    std::vector<FollowUp> list;
    list.reserve(given.size());
    for (const auto& [name, record] : given) {
        list.push_back(*follow_up_of(name, record));
    }
    order_follow_up(list);
    std::vector<std::string> order;
    order.reserve(list.size());
    for (const FollowUp& entry : list) {
        order.push_back(entry.file);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"extremely severe, sum 60", "extremely severe, sum 28",
                                               "extremely severe, sum 28 again", "severe, sum 45", "severe, sum 21",
                                               "severe, sum 21 again"}));
}

// Seventeen alike in band and in sum, more than a sort keeps in order by
// chance, after two less severe and before one more: the seventeen keep
// the order given.
TEST(StudyReport, FollowUpListKeepsTheOrderGivenAmongTheAlike)
{
    std::vector<FollowUp> list{*follow_up_of("less 1", record_with(20, 0, 0)),
                               *follow_up_of("less 2", record_with(0, 15, 0))};
    std::vector<std::string> expected{"more"};
    for (int alike = 1; alike <= 17; ++alike) {
        const std::string name = "alike " + std::to_string(alike);
        // Each has an Extremely Severe band and a sum of 40, by other totals.
        list.push_back(*follow_up_of(name, alike % 2 == 0 ? record_with(30, 10, 0) : record_with(6, 0, 34)));
        expected.push_back(name);
    }
    list.push_back(*follow_up_of("more", record_with(42, 0, 0)));
    expected.emplace_back("less 1");
    expected.emplace_back("less 2");
    order_follow_up(list);
    std::vector<std::string> order;
    order.reserve(list.size());
    for (const FollowUp& entry : list) {
        order.push_back(entry.file);
    }
    EXPECT_EQ(order, expected);
}

struct Page {
    std::string html;
};

// A report's provenance, made on 18 December 2026 at 09:30 an hour east of
// UTC from `files` files.
Provenance made_from(std::uint64_t files)
{
    StudyPeriod period;
    return {
        .made = {.year = 2026, .month = 12, .day = 18, .hour = 9, .minute = 30, .second = 0, .utc_offset_minutes = 60},
        .program = "dass42-csv 1.1.0",
        .files_given = files,
        .files_refused = 0,
        .period = period,
        .first_saved = std::nullopt,
        .last_saved = std::nullopt};
}

Page page_of(const std::vector<std::pair<std::string, Record>>& records)
{
    StudyTally study;
    std::vector<FollowUp> list;
    for (const auto& [file, record] : records) {
        add_record(study, record);
        if (std::optional<FollowUp> entry = follow_up_of(file, record)) {
            list.push_back(*entry);
        }
    }
    order_follow_up(list);
    return {study_report(study, list, {}, made_from(records.size()))};
}

// What a participant typed is text on the page, never markup, shown as
// the table shows it but for its formula guard; nobody below Severe is
// named.
TEST(StudyReport, DetailsAndNamesAreTextAndOnlyTheFollowedUpAreNamed)
{
    Record hostile = record_with(30, 0, 0, "<img/src=x/onerror=alert(1)>");
    hostile.participant.last_name = "\"O'Neil\"&Co";
    hostile.participant.date = "=1+1\"><svg/onload=alert(2)>";
    Record unwell = record_with(0, 20, 0, "Zo\xC3\xAB");
    unwell.participant.last_name = "Bad\xFF"
                                   "byte";
    const Page page =
        page_of({{"<b>'&\".txt", hostile}, {"b.txt", unwell}, {"calm.txt", record_with(3, 2, 1, "Calmer")}});
    // A word may break after each 16 characters, <wbr> markup of the
    // page's own between escaped pieces.
    EXPECT_NE(page.html.find("<td class=\"text\">&lt;b&gt;&#39;&amp;&quot;.txt</td><td "
                             "class=\"text\">&lt;img/src=x/onerr<wbr>or=alert(1)&gt;</td><td "
                             "class=\"text\">&quot;O&#39;Neil&quot;&amp;Co</td><td class=\"text "
                             "date\">=1+1&quot;&gt;&lt;svg/onloa<wbr>d=alert(2)&gt;</td>"),
              std::string::npos)
        << page.html;
    EXPECT_NE(page.html.find("<td class=\"text\">Zo\xC3\xAB</td><td class=\"text\">Bad\\xffbyte</td>"),
              std::string::npos);
    EXPECT_EQ(page.html.find("<img"), std::string::npos);
    EXPECT_EQ(page.html.find("<svg/"), std::string::npos);
    EXPECT_EQ(page.html.find("<b>"), std::string::npos);
    EXPECT_EQ(page.html.find("Calmer"), std::string::npos);
    EXPECT_EQ(page.html.find("calm.txt"), std::string::npos);
    EXPECT_NE(page.html.find("2 participants have a Severe or Extremely Severe band"), std::string::npos);
}

// Each refused file is listed before the figures, as the table shows its
// name and with its message's reason, however many there are; a study
// without one has no such list.
TEST(StudyReport, EveryRefusedFileIsListedBeforeTheFigures)
{
    StudyTally study;
    add_record(study, record_with(3, 2, 1));
    std::vector<RefusedFile> refused{
        {.file = "edited.txt", .why = "not a dass42 result file: line 9 differs"},
        {.file = "<i>\x01.txt", .why = "No such file or directory"},
    };
    for (int more = 0; more < 100; ++more) {
        refused.push_back({.file = "same.txt", .why = "empty"});
    }
    const std::string html = study_report(study, {}, refused, made_from(refused.size() + 1));
    const std::size_t list = html.find("<h2>Refused files: 102</h2>");
    ASSERT_NE(list, std::string::npos);
    EXPECT_LT(list, html.find("<p>Participants:"));
    EXPECT_NE(html.find("they are in no figure, no chart and no list below"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"text\">edited.txt</td><td class=\"text\">not a dass42 result file: line 9 "
                        "differs</td></tr>\n<tr><td class=\"text\">&lt;i&gt;\\x01.txt</td><td class=\"text\">No such "
                        "file or directory</td></tr>\n"),
              std::string::npos)
        << html;
    std::size_t listed = 0;
    for (std::size_t at = html.find(">same.txt<"); at != std::string::npos; at = html.find(">same.txt<", at + 1)) {
        ++listed;
    }
    EXPECT_EQ(listed, 100U);
    EXPECT_EQ(study_report(study, {}, {}, made_from(1)).find("Refused files"), std::string::npos);
}

// Near its title the page says when and by what it was made, from how many
// files, when the study ran (the dates typed, as typed, and the days the
// files were saved) and what its bands are.
TEST(StudyReport, PageSaysWhereItCameFrom)
{
    StudyTally study;
    add_record(study, record_with(3, 2, 1));
    Provenance from = made_from(30);
    from.files_refused = 1;
    from.period = {.earliest = TypedDay{.year = 2026, .month = 2, .day = 1},
                   .latest = TypedDay{.year = 2026, .month = 2, .day = 28},
                   .earliest_typed = "01/02/2026",
                   .latest_typed = "28/02/2026",
                   .not_in_form = 2,
                   .first_saved = 1,
                   .last_saved = 2};
    from.first_saved =
        LocalClock{.year = 2026, .month = 2, .day = 1, .hour = 8, .minute = 0, .second = 0, .utc_offset_minutes = 60};
    from.last_saved =
        LocalClock{.year = 2026, .month = 3, .day = 2, .hour = 18, .minute = 0, .second = 0, .utc_offset_minutes = 60};
    const std::string html = study_report(study, {}, {}, from);
    const std::size_t made = html.find("<p class=\"made\">Made 2026-12-18 09:30 +01:00 by dass42-csv 1.1.0 from 30 "
                                       "files, 1 refused.</p>\n<p class=\"made\">Dates typed from 01/02/2026 to "
                                       "28/02/2026, 2 dates not in the form DD/MM/YYYY; files saved from 2026-02-01 to "
                                       "2026-03-02.</p>\n<p class=\"made\">The bands are a screening aid, not a "
                                       "diagnosis, and six of their bounds are one below those of the instrument's "
                                       "published manual: the band tables show where.</p>\n");
    EXPECT_NE(made, std::string::npos) << html.substr(html.find("<h1>"), 1200);
    EXPECT_LT(html.find("<h1>"), made);
    EXPECT_LT(made, html.find("<p>Participants:"));

    // One file, from standard input: nothing typed in the form, and no day
    // of saving known.
    Provenance piped = made_from(1);
    piped.period.not_in_form = 1;
    EXPECT_NE(study_report(study, {}, {}, piped)
                  .find("Made 2026-12-18 09:30 +01:00 by dass42-csv 1.1.0 from 1 file, none refused.</p>\n<p "
                        "class=\"made\">No date typed is in the form DD/MM/YYYY; when the files were saved is not "
                        "known.</p>"),
              std::string::npos);
}

// Each band whose totals differ from the published manual's says the
// manual's beside its own: Depression's Mild to Extremely Severe, Anxiety's
// Normal and Mild, Stress's Normal to Moderate.
TEST(StudyReport, BandTablesShowWhereTheManualsBoundsDiffer)
{
    const Page page = page_of({{"a.txt", record_with(10, 0, 14)}});
    const auto band_totals = [&](std::string_view subscale) {
        const std::size_t from = page.html.find(std::string(subscale) + " by band</caption>");
        std::vector<std::string> totals;
        for (std::size_t at = page.html.find("</th><td>", from); totals.size() < 5;
             at = page.html.find("</th><td>", at + 1)) {
            const std::size_t start = at + 9;
            totals.push_back(page.html.substr(start, page.html.find("</td>", start) - start));
        }
        return totals;
    };
    const auto manual = [](std::string_view range) {
        return " <span class=\"manual\">(manual " + std::string(range) + ")</span>";
    };
    EXPECT_EQ(
        band_totals("Depression"),
        (std::vector<std::string>{"0\u20139", "10\u201312" + manual("10\u201313"), "13\u201319" + manual("14\u201320"),
                                  "20\u201326" + manual("21\u201327"), "27\u201342" + manual("28\u201342")}));
    EXPECT_EQ(band_totals("Anxiety"),
              (std::vector<std::string>{"0\u20136" + manual("0\u20137"), "7\u20139" + manual("8\u20139"), "10\u201314",
                                        "15\u201319", "20\u201342"}));
    EXPECT_EQ(band_totals("Stress"),
              (std::vector<std::string>{"0\u201313" + manual("0\u201314"), "14\u201317" + manual("15\u201318"),
                                        "18\u201325" + manual("19\u201325"), "26\u201333", "34\u201342"}));
}

// After the follow-up list, each statement's figures as the text table
// gives them (here one participant: a mean, and nothing that needs a
// spread), then its words.
TEST(StudyReport, EachStatementsFiguresFollowTheFollowUpList)
{
    const Page page = page_of({{"a.txt", record_with(30, 0, 0)}});
    const std::size_t statements = page.html.find("<h2>Each statement</h2>");
    ASSERT_NE(statements, std::string::npos);
    EXPECT_LT(page.html.find("<h2>Follow-up</h2>"), statements);
    EXPECT_NE(page.html.find("<tr><th scope=\"row\">3</th><td class=\"text\">Depression</td><td>0.00</td><td>-</td>"
                             "<td>1</td><td>0</td><td>0</td><td>0</td><td>-</td><td>-</td><td class=\"text "
                             "statement\">I couldn&#39;t seem to experience any positive feeling at all </td></tr>",
                             statements),
              std::string::npos)
        << page.html.substr(statements, 2000);
    std::size_t rows = 0;
    for (std::size_t at = page.html.find("<tr><th scope=\"row\">", statements); at != std::string::npos;
         at = page.html.find("<tr><th scope=\"row\">", at + 1)) {
        ++rows;
    }
    EXPECT_EQ(rows, 42U);
}

// A word too long for its cell may break after each 16 characters (a
// character of two bytes counts once, a stray byte shown as \xHH as its
// four), never inside an HTML escape; a blank starts a new word.
TEST(StudyReport, ALongWordMayBreakEvery16Characters)
{
    const auto shown = [](std::string_view text) {
        Html html;
        html.breakable_text(text, 16);
        return html.take();
    };
    EXPECT_EQ(shown(std::string(40, 'a')),
              std::string(16, 'a') + "<wbr>" + std::string(16, 'a') + "<wbr>" + std::string(8, 'a'));
    EXPECT_EQ(shown(std::string(16, 'a')), std::string(16, 'a'));
    EXPECT_EQ(shown("Zo\xC3\xAB" + std::string(14, 'e')), "Zo\xC3\xAB" + std::string(13, 'e') + "<wbr>e");
    EXPECT_EQ(shown(std::string(15, 'a') + "&&"), std::string(15, 'a') + "&amp;<wbr>&amp;");
    EXPECT_EQ(shown(std::string(10, 'a') + " " + std::string(10, 'b')),
              std::string(10, 'a') + " " + std::string(10, 'b'));
    EXPECT_EQ(shown(std::string(14, 'a') + "\xFF"), std::string(14, 'a') + "\\x<wbr>ff");
}

// The page declares its text UTF-8 and forbids every load and script;
// it has no script, no handler and no reference that could load.
TEST(StudyReport, PageRunsNothingAndLoadsNothing)
{
    // All three bands are Extremely Severe, so the page checked includes a filled follow-up list.
    const Page page = page_of({{"a.txt", record_with(30, 20, 40)}});
    EXPECT_TRUE(page.html.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                                      "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'\">\n"))
        << page.html.substr(0, 300);
    // These are searched for anywhere in the page, text included, so the record must hold plain
    // details: the escaped image tag of the test above would still contain "src=".
    for (const std::string_view loads : {"<script", "<link", "<img", "<iframe", "<object", "<embed", "<base", "<form",
                                         "href=", "src=", "url(", "@import", "@font-face", "javascript:"}) {
        EXPECT_EQ(page.html.find(loads), std::string::npos) << loads;
    }
    // Matches any attribute whose name begins with "on", in either case and with or without blanks
    // before the equals sign.
    EXPECT_FALSE(std::regex_search(page.html, std::regex("\\son[a-z]+\\s*=", std::regex::icase)));
    EXPECT_TRUE(page.html.ends_with("</body>\n</html>\n"));
}

// The figures' tables hold the summary's figures, and each subscale's
// bands the totals the questionnaire's key gives them.
TEST(StudyReport, TablesHoldTheStudysFiguresAndEachBandsTotals)
{
    // Totals 10 and 19 depression, 0 and 0 anxiety, 14 and 15 stress.
    const Page page = page_of({{"a.txt", record_with(10, 0, 14)}, {"b.txt", record_with(19, 0, 15)}});
    EXPECT_NE(page.html.find("<p>Participants: <strong>2</strong></p>"), std::string::npos);
    EXPECT_NE(page.html.find("<tr><th scope=\"row\">Depression</th><td>14.50</td><td>6.36</td><td>14.5</td><td>10</td>"
                             "<td>19</td>"),
              std::string::npos)
        << page.html;
    EXPECT_NE(page.html.find("<tr><th scope=\"row\">Anxiety</th><td>0.00</td><td>0.00</td><td>0</td><td>0</td><td>0</"
                             "td><td>-</td></tr>"),
              std::string::npos);
    EXPECT_NE(page.html.find("Mild</th><td>1 (50%)</td><td>0 (0%)</td><td>2 (100%)</td></tr>"), std::string::npos);
    // Each band's own totals, before what the manual's would be.
    const auto bands_of = [&](std::string_view subscale) {
        const std::size_t from = page.html.find(std::string(subscale) + " by band</caption>");
        std::vector<std::string> totals;
        for (std::size_t at = page.html.find("</th><td>", from); totals.size() < 5;
             at = page.html.find("</th><td>", at + 1)) {
            const std::size_t start = at + 9;
            const std::size_t end = std::min(page.html.find("</td>", start), page.html.find(" <span", start));
            totals.push_back(page.html.substr(start, end - start));
        }
        return totals;
    };
    EXPECT_EQ(bands_of("Depression"),
              (std::vector<std::string>{"0\u20139", "10\u201312", "13\u201319", "20\u201326", "27\u201342"}));
    EXPECT_EQ(bands_of("Anxiety"),
              (std::vector<std::string>{"0\u20136", "7\u20139", "10\u201314", "15\u201319", "20\u201342"}));
    EXPECT_EQ(bands_of("Stress"),
              (std::vector<std::string>{"0\u201313", "14\u201317", "18\u201325", "26\u201333", "34\u201342"}));
    EXPECT_NE(page.html.find("Nobody's band is Severe"), std::string::npos);
}

} // namespace
} // namespace dass42::test

namespace dass42::test {
namespace {

// The colour of class "b<band>"'s swatch, and of the shade behind that
// band's totals in the chart that starts at `chart`.
std::string swatch_colour(const std::string& html, std::size_t band)
{
    const std::string rule = ".b" + std::to_string(band) + " { background: ";
    const std::size_t at = html.find(rule);
    return at == std::string::npos ? "none" : html.substr(at + rule.size(), 7);
}

std::string shade_at(const std::string& html, std::size_t chart, int x)
{
    const std::string rectangle = R"(<rect x=")" + std::to_string(x) + R"(" y="22" )";
    const std::size_t at = html.find(rectangle, chart);
    const std::size_t fill = html.find(R"(fill=")", at);
    return at == std::string::npos ? "none" : html.substr(fill + 6, 7);
}

// Each band's shade in every chart is its swatch's colour, light to dark
// from Normal: one hue, apart in grey.
TEST(StudyReport, ChartShadesEachBandInItsSwatchsColour)
{
    const Page page = page_of({{"a.txt", record_with(10, 0, 14)}});
    const std::vector<std::string> colours{"#ffffe5", "#fee391", "#fec44f", "#fe9929", "#ec7014"};
    for (std::size_t band = 0; band < colours.size(); ++band) {
        EXPECT_EQ(swatch_colour(page.html, band), colours.at(band)) << band;
    }
    // A shade starts at 46 + 10 times its band's lowest total.
    const std::vector<std::pair<std::string, std::vector<int>>> charts{
        {"<h2>Depression</h2>", {0, 10, 13, 20, 27}},
        {"<h2>Anxiety</h2>", {0, 7, 10, 15, 20}},
        {"<h2>Stress</h2>", {0, 14, 18, 26, 34}},
    };
    for (const auto& [heading, lowest] : charts) {
        const std::size_t chart = page.html.find(heading);
        ASSERT_NE(chart, std::string::npos) << heading;
        for (std::size_t band = 0; band < lowest.size(); ++band) {
            EXPECT_EQ(shade_at(page.html, chart, 46 + 10 * lowest.at(band)), colours.at(band)) << heading << band;
        }
    }
}

// Every chart names its axes; every printed page carries the report's
// title, when it was made and its number, in its margins.
TEST(StudyReport, ChartsNameTheirAxesAndPrintedPagesTheReport)
{
    const Page page = page_of({{"a.txt", record_with(10, 0, 14)}});
    std::size_t totals = 0;
    std::size_t participants = 0;
    for (std::size_t at = page.html.find("<svg"); at != std::string::npos; at = page.html.find("<svg", at + 1)) {
        const std::string chart = page.html.substr(at, page.html.find("</svg>", at) - at);
        totals += chart.find(R"(text-anchor="end">Total</text>)") != std::string::npos ? 1U : 0U;
        participants +=
            chart.find(R"svg(transform="rotate(-90 10 82)">Participants</text>)svg") != std::string::npos ? 1U : 0U;
    }
    EXPECT_EQ(totals, 3U);
    EXPECT_EQ(participants, 3U);
    EXPECT_NE(page.html.find(R"(@top-left { content: "DASS-42 study report";)"), std::string::npos);
    EXPECT_NE(page.html.find(R"(@top-right { content: "Made 2026-12-18 09:30 +01:00";)"), std::string::npos);
    EXPECT_NE(page.html.find(R"(@bottom-right { content: "Page " counter(page) " of " counter(pages);)"),
              std::string::npos);
}

// A bar's height is its count's part of the highest, rounded: 7 at a
// total of 10 and 5 at 11 draw bars 120 and 5/7 * 120 = 85.7, so 86, high
// (from the axis at 142, in columns 10 wide from 46).
TEST(StudyReport, BarsAreRoundedToTheirCount)
{
    std::vector<std::pair<std::string, Record>> records(7, {"ten.txt", record_with(10, 0, 0)});
    records.insert(records.end(), 5, {"eleven.txt", record_with(11, 0, 0)});
    const Page page = page_of(records);
    const std::size_t chart = page.html.find("<h2>Depression</h2>");
    EXPECT_NE(page.html.find(R"(<rect x="147" y="22" width="8" height="120" fill="#222"/>)", chart), std::string::npos);
    EXPECT_NE(page.html.find(R"(<rect x="157" y="56" width="8" height="86" fill="#222"/>)", chart), std::string::npos)
        << page.html.substr(chart, 3000);
}

} // namespace
} // namespace dass42::test
