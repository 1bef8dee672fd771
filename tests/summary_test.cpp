// A study's summary against figures worked by hand: each study is a few
// participants whose answers make the figures easy to work out, written
// out here rather than computed again.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/item_bank.hpp"
#include "instrument/scoring.hpp"
#include "tabulate/summary.hpp"

namespace dass42::test {
namespace {

using Answers = std::array<int, items_per_subscale>;

// A record whose three subscales' items, in the table's order, hold these
// answers, its totals scored as dass42 scores them.
Record record_of(const Answers& depression, const Answers& anxiety, const Answers& stress)
{
    Record record;
    const std::array<const Answers*, subscale_count> given{&depression, &anxiety, &stress};
    for (std::size_t column = 0; column < column_order.size(); ++column) {
        const std::array<int, items_per_subscale> items = subscale_items(column_order.at(column));
        for (std::size_t item = 0; item < items.size(); ++item) {
            answer(record.responses, items.at(item)) = given.at(column)->at(item);
        }
    }
    record.scores = score_responses(record.responses);
    return record;
}

Record same_everywhere(const Answers& answers)
{
    return record_of(answers, answers, answers);
}

Answers all(int value)
{
    Answers answers{};
    answers.fill(value);
    return answers;
}

// The first `count` items answered `value`, the rest 0: a total of count
// times value.
Answers first(std::size_t count, int value)
{
    Answers answers{};
    for (std::size_t item = 0; item < count; ++item) {
        answers.at(item) = value;
    }
    return answers;
}

std::string summary_of(const std::vector<Record>& records)
{
    StudyTally study;
    for (const Record& record : records) {
        add_record(study, record);
    }
    return summary_text(study);
}

// The fields of the line that starts with `name`, split at blanks; the
// band lines keep "4 (40%)" as one field.
std::vector<std::string> line_of(const std::string& summary, const std::string& name)
{
    std::istringstream lines(summary);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(name + " ") && line != name) {
            continue;
        }
        std::istringstream words(line.substr(name.size()));
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            if (word.starts_with("(") && !fields.empty()) {
                fields.back() += " " + word;
            } else {
                fields.push_back(word);
            }
        }
        return fields;
    }
    return {"no line starts with " + name};
}

struct Figures {
    std::vector<std::string> depression, anxiety, stress; // mean, sd, median, min, max, alpha
};

void expect_figures(const std::string& summary, const Figures& figures, const std::string& study)
{
    EXPECT_EQ(line_of(summary, "Depression"), figures.depression) << study << "\n" << summary;
    EXPECT_EQ(line_of(summary, "Anxiety"), figures.anxiety) << study << "\n" << summary;
    EXPECT_EQ(line_of(summary, "Stress"), figures.stress) << study << "\n" << summary;
}

TEST(Summary, FiguresAreWorkedOutExactly)
{
    struct Study {
        std::string name;
        std::vector<Record> records;
        std::string participants;
        Figures figures;
    };
    // Six answers of 2 and a seventh of 1: a total of 13.
    Answers thirteen = first(6, 2);
    thirteen.at(6) = 1;
    const std::vector<Study> studies{
        // One participant: no spread, no alpha.
        {"one participant, every answer 1",
         {same_everywhere(all(1))},
         "1",
         {{"14.00", "-", "14", "14", "14", "-"},
          {"14.00", "-", "14", "14", "14", "-"},
          {"14.00", "-", "14", "14", "14", "-"}}},
        // Everyone alike: a spread of 0, and alpha not defined, since the
        // totals do not vary.
        {"three participants answering alike",
         {same_everywhere(all(2)), same_everywhere(all(2)), same_everywhere(all(2))},
         "3",
         {{"28.00", "0.00", "28", "28", "28", "-"},
          {"28.00", "0.00", "28", "28", "28", "-"},
          {"28.00", "0.00", "28", "28", "28", "-"}}},
        // Items that rise together: alpha is 1. Totals 0 and 14: mean 7,
        // variance 98, deviation 9.899..; each item's variance 1/2, seven
        // in all: 14/13 (1 - 7/98) = 1.
        {"all 0 and all 1",
         {same_everywhere(all(0)), same_everywhere(all(1))},
         "2",
         {{"7.00", "9.90", "7", "0", "14", "1.00"},
          {"7.00", "9.90", "7", "0", "14", "1.00"},
          {"7.00", "9.90", "7", "0", "14", "1.00"}}},
        // Items that do not go together: totals 1, 1 and 0 (mean 2/3,
        // variance 1/3, deviation 0.577..); two items of variance 1/3 each:
        // 14/13 (1 - (2/3)/(1/3)) = -14/13 = -1.0769..
        {"a negative alpha",
         {same_everywhere(first(1, 1)), same_everywhere({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
          same_everywhere(all(0))},
         "3",
         {{"0.67", "0.58", "1", "0", "1", "-1.08"},
          {"0.67", "0.58", "1", "0", "1", "-1.08"},
          {"0.67", "0.58", "1", "0", "1", "-1.08"}}},
        // An even count: the median midway between the two middle totals.
        // Halves round away from zero: a mean of 1/8 is 0.13.
        {"a median between two totals, and halves",
         {record_of(thirteen, first(1, 1), all(0)), record_of(thirteen, all(0), all(0)),
          record_of(thirteen, all(0), all(0)), record_of(thirteen, all(0), all(0)),
          record_of(first(6, 2), all(0), all(0)), record_of(first(6, 2), all(0), all(0)),
          record_of(first(6, 2), all(0), all(0)), record_of(first(6, 2), all(0), all(0))},
         "8",
         // Depression: four 12s and four 13s: mean 12.5, variance 2/7,
         // deviation 0.5345..; one item varies alone, so the items' variance
         // is the total's: 14/13 (1 - 1) = 0. Anxiety: one 1, seven 0s:
         // mean 0.125, variance 1/8, deviation 0.3535...
         {{"12.50", "0.53", "12.5", "12", "13", "0.00"},
          {"0.13", "0.35", "0", "0", "1", "0.00"},
          {"0.00", "0.00", "0", "0", "0", "-"}}},
    };
    for (const Study& study : studies) {
        const std::string summary = summary_of(study.records);
        EXPECT_EQ(line_of(summary, "participants:"), std::vector<std::string>{study.participants}) << study.name;
        expect_figures(summary, study.figures, study.name);
    }
}

// Figures whose rounding is decided at its very edge.
TEST(Summary, FiguresAtTheEdgeOfTheirRounding)
{
    // Depression's first two items over 12 participants, the rest 0: the
    // items' spreads (n times the sum of squares less the square of the
    // sum) are 12 * 49 - 17^2 = 299 and 12 * 45 - 17^2 = 251, their
    // co-spread 12 * 24 - 17^2 = -1, the total's 299 + 251 - 2 = 548:
    // alpha is 14/13 (1 - 550/548) = -7/1781 = -0.0039, which is 0.00, not
    // -0.00.
    const std::array<int, 12> first_item{3, 3, 3, 0, 0, 3, 3, 0, 0, 0, 0, 2};
    const std::array<int, 12> second_item{3, 0, 3, 3, 0, 2, 0, 1, 3, 2, 0, 0};
    std::vector<Record> slightly_negative;
    for (std::size_t participant = 0; participant < first_item.size(); ++participant) {
        Answers depression{};
        depression.at(0) = first_item.at(participant);
        depression.at(1) = second_item.at(participant);
        slightly_negative.push_back(record_of(depression, all(0), all(0)));
    }
    EXPECT_EQ(line_of(summary_of(slightly_negative), "Depression").back(), "0.00");

    // 63 totals of 1 and one of 14: a mean of 77/64 and a sample variance
    // of (259 - 77^2/64) / 63 = 2.640625, whose root is 1.625 exactly,
    // which rounds up to 1.63.
    std::vector<Record> exactly_half(63, same_everywhere(first(1, 1)));
    exactly_half.push_back(same_everywhere(first(7, 2)));
    for (const std::string subscale : {"Depression", "Anxiety", "Stress"}) {
        EXPECT_EQ(line_of(summary_of(exactly_half), subscale).at(1), "1.63") << subscale;
    }
}

// A study far past 2^32 participants, its sums filled in directly: half
// answered every item 0, half every item 3. The mean is 21, the sample
// deviation 21 * sqrt(n / (n - 1)) = 21.0000000026, the median midway
// between 0 and 42, and the items rise together: alpha 1. Its products
// (n times the sum of squares, 1.4 * 10^22) need every word of 128 bits.
TEST(Summary, FiguresOfFourBillionParticipants)
{
    constexpr std::uint64_t half = 2'000'000'000;
    StudyTally study{.participants = 2 * half, .subscales = {}};
    for (SubscaleTally& tally : study.subscales) {
        tally.with_total.front() = half;
        tally.with_total.back() = half;
        tally.item_sum.fill(half * 3);
        tally.item_squares.fill(half * 9);
        tally.total_sum = half * highest_total;
        tally.total_squares = half * highest_total * highest_total;
        tally.in_band.front() = half;
        tally.in_band.back() = half;
    }
    const std::string summary = summary_text(study);
    const std::vector<std::string> figures{"21.00", "21.00", "21", "0", "42", "1.00"};
    expect_figures(summary, {figures, figures, figures}, "four billion participants");
    EXPECT_EQ(line_of(summary, "Normal"),
              (std::vector<std::string>{"2000000000 (50%)", "2000000000 (50%)", "2000000000 (50%)"}));
}

// Each band's line counts the participants dass42 rates in it, with their
// share of all, rounded half away from zero: 1 in 8 is 13%. The study
// crosses every bound of every subscale.
TEST(Summary, BandsCountEachParticipantAsDass42RatesThem)
{
    // Depression's bounds 9/10, 12/13, 19/20, 26/27; Anxiety's 6/7, 9/10,
    // 14/15, 19/20; Stress's 13/14, 17/18, 25/26, 33/34. A total t is
    // made of answers of 3 and one of t % 3.
    const auto total = [](int t) {
        Answers answers{};
        for (std::size_t item = 0; t > 0; ++item) {
            answers.at(item) = std::min(t, 3);
            t -= answers.at(item);
        }
        return answers;
    };
    const std::array<std::array<int, 3>, 8> totals{{
        {9, 6, 13},
        {10, 7, 14},
        {12, 9, 17},
        {13, 10, 18},
        {19, 14, 25},
        {20, 15, 26},
        {26, 19, 33},
        {27, 20, 34},
    }};
    std::vector<Record> records;
    records.reserve(totals.size());
    for (const auto& row : totals) {
        records.push_back(record_of(total(row[0]), total(row[1]), total(row[2])));
    }
    const std::string summary = summary_of(records);
    EXPECT_EQ(line_of(summary, "Normal"), (std::vector<std::string>{"1 (13%)", "1 (13%)", "1 (13%)"})) << summary;
    for (const std::string band : {"Mild", "Moderate", "Severe"}) {
        EXPECT_EQ(line_of(summary, band), (std::vector<std::string>{"2 (25%)", "2 (25%)", "2 (25%)"})) << summary;
    }
    EXPECT_EQ(line_of(summary, "Extremely Severe"), (std::vector<std::string>{"1 (13%)", "1 (13%)", "1 (13%)"}))
        << summary;
}

// Files that made no row are counted on the line after the participants,
// and only where there are some.
TEST(Summary, RefusedFilesAreCountedAfterTheParticipants)
{
    StudyTally study;
    add_record(study, same_everywhere(all(1)));
    EXPECT_TRUE(summary_text(study).starts_with("participants: 1\n\n                  mean")) << summary_text(study);
    study.refused_files = 2;
    EXPECT_TRUE(summary_text(study).starts_with("participants: 1\nrefused files: 2\n\n                  mean"))
        << summary_text(study);
}

// No line but the summary's own begins with "participants:", a subscale's
// name or a band's name; the figures are separated by blanks alone.
TEST(Summary, OnlyTheFiguresLinesBeginWithTheirNames)
{
    const std::string summary = summary_of({same_everywhere(all(1)), same_everywhere(all(3))});
    std::istringstream lines(summary);
    std::vector<std::string> starts;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() != ' ') {
            starts.push_back(line.substr(0, line.find("  ")));
        }
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        EXPECT_FALSE(line.ends_with(" ")) << line;
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"participants: 2", "Depression", "Anxiety", "Stress", "Normal", "Mild",
                                                "Moderate", "Severe", "Extremely Severe"}));
}

} // namespace
} // namespace dass42::test
