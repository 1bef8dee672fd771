// What a study report says of where it came from: which dates typed are
// days, the study's period, the clock's words, and SOURCE_DATE_EPOCH.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tabulate/provenance.hpp"

namespace dass42::test {
namespace {

TEST(Provenance, ADateTypedIsADayOnlyInTheQuestionnairesFormAndOnTheCalendar)
{
    struct Case {
        std::string typed;
        std::optional<TypedDay> day;
    };
    const std::vector<Case> cases{
        {"01/02/2026", TypedDay{.year = 2026, .month = 2, .day = 1}},
        {"31/12/2026", TypedDay{.year = 2026, .month = 12, .day = 31}},
        {"29/02/2024", TypedDay{.year = 2024, .month = 2, .day = 29}},
        {"29/02/2000", TypedDay{.year = 2000, .month = 2, .day = 29}},
        {"30/04/0001", TypedDay{.year = 1, .month = 4, .day = 30}},
        {"29/02/2026", std::nullopt}, // not a leap year
        {"29/02/1900", std::nullopt}, // a century that is not one
        {"31/02/2026", std::nullopt},
        {"31/04/2026", std::nullopt},
        {"00/01/2026", std::nullopt},
        {"01/00/2026", std::nullopt},
        {"01/13/2026", std::nullopt},
        {"01/01/0000", std::nullopt},
        {"2026-02-03", std::nullopt},
        {"3/2/26", std::nullopt},
        {"1/02/2026", std::nullopt},
        {"01/02/26", std::nullopt},
        {" 01/02/2026", std::nullopt},
        {"01/02/2026 ", std::nullopt},
        {"01-02-2026", std::nullopt},
        {"0a/02/2026", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typed_day(c.typed), c.day) << c.typed;
    }
}

// The earliest and latest days typed, as typed, across months and years;
// every date that is no day counted; the files' first and last saving.
TEST(Provenance, TheStudysPeriodRunsFromItsEarliestDayToItsLatest)
{
    StudyPeriod period;
    count_in(period, "15/03/2026", 300);
    count_in(period, "01/12/2025", 100);
    count_in(period, "2026-02-03", std::nullopt);
    count_in(period, "02/01/2026", 200);
    count_in(period, "31/02/2026", 50);
    EXPECT_EQ(period.earliest_typed, "01/12/2025");
    EXPECT_EQ(period.latest_typed, "15/03/2026");
    EXPECT_EQ(period.not_in_form, 2U);
    EXPECT_EQ(period.first_saved, 50);
    EXPECT_EQ(period.last_saved, 300);

    StudyPeriod none;
    count_in(none, "yesterday", std::nullopt);
    EXPECT_FALSE(none.earliest);
    EXPECT_FALSE(none.first_saved);
    EXPECT_EQ(none.not_in_form, 1U);
}

TEST(Provenance, AClockIsShownWithItsOffsetFromUtc)
{
    struct Case {
        LocalClock clock;
        std::string shown;
        std::string day;
    };
    const std::vector<Case> cases{
        {{.year = 2026, .month = 2, .day = 3, .hour = 14, .minute = 5, .second = 0, .utc_offset_minutes = 60},
         "2026-02-03 14:05 +01:00",
         "2026-02-03"},
        {{.year = 1970, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 0, .utc_offset_minutes = 0},
         "1970-01-01 00:00 +00:00",
         "1970-01-01"},
        {{.year = 2026, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 0, .utc_offset_minutes = -330},
         "2026-12-31 23:59 -05:30",
         "2026-12-31"},
        {{.year = 9999, .month = 7, .day = 9, .hour = 9, .minute = 9, .second = 0, .utc_offset_minutes = 765},
         "9999-07-09 09:09 +12:45",
         "9999-07-09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clock_text(c.clock), c.shown);
        EXPECT_EQ(day_text(c.clock), c.day);
    }
}

// SOURCE_DATE_EPOCH is a whole number of seconds, digits alone; anything
// else, or a moment past the year 9999, names no moment.
TEST(Provenance, SourceDateEpochIsSecondsSince1970)
{
    struct Case {
        std::string value;
        std::optional<Moment> moment;
    };
    const std::vector<Case> cases{
        {"0", 0},
        {"1767225600", 1767225600},
        {"253402300799", 253402300799},
        {"253402300800", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"12 ", std::nullopt},
        {"1e9", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_date_epoch(c.value), c.moment) << c.value;
    }
}

} // namespace
} // namespace dass42::test
