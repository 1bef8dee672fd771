/*
 * Reads typed days and SOURCE_DATE_EPOCH strictly, gathers the span of a study, and turns moments
 * into text. count_in widens one StudyPeriod a record at a time; provenance then copies the
 * finished period and adds its moments as the local clock reads them. The typed days and the saved
 * moments are two separate spans, and either may be empty while the other is not.
 */
#include "tabulate/provenance.hpp"

#include <array>
#include <cstdlib>
#include <tuple>

namespace dass42 {

namespace {

// Plain comparison holds for every char, also for bytes of UTF-8 that are negative where char is
// signed, and does not depend on the locale.
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The number the digits make; the text is known to be digits alone.
int digits_value(std::string_view digits)
{
    constexpr int ten = 10;
    int value = 0;
    for (const char c : digits) {
        // Nothing guards against overflow here; typed_day passes at most four digits, so the value
        // stays within 9999.
        value = value * ten + (c - '0');
    }
    return value;
}

bool is_leap(int year)
{
    constexpr int four = 4;
    constexpr int century = 100;
    constexpr int four_centuries = 400;
    // 2024 and 2000 are leap years, 1900 is not.
    return (year % four == 0 && year % century != 0) || year % four_centuries == 0;
}

int days_in(int year, int month)
{
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    constexpr int february = 2;
    // The month has to be 1 to 12 already, since at() throws for any other. February 2024 gives 28
    // + 1.
    return month == february && is_leap(year) ? days.at(1) + 1 : days.at(static_cast<std::size_t>(month) - 1);
}

// "07", or "-" and "07": two digits, a sign before them where asked.
void append_two_digits(std::string& text, int value)
{
    constexpr int ten = 10;
    // Holds for 0 to 99 only; a larger value would make a first character that is no digit.
    text += static_cast<char>('0' + value / ten);
    text += static_cast<char>('0' + value % ten);
}

void append_day(std::string& text, const LocalClock& clock)
{
    constexpr int hundred = 100;
    // The year goes out in two halves: 2026 gives 20, then 26.
    append_two_digits(text, clock.year / hundred % hundred);
    append_two_digits(text, clock.year % hundred);
    text += '-';
    append_two_digits(text, clock.month);
    text += '-';
    append_two_digits(text, clock.day);
}

} // namespace

bool before(const TypedDay& a, const TypedDay& b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

std::optional<TypedDay> typed_day(std::string_view typed)
{
    // DD/MM/YYYY: where each part starts, and how long it is.
    constexpr std::string_view form = "DD/MM/YYYY";
    // The places come out as 0, 3 and 6; the part lengths below leave out the slash between, as in
    // 3 - 1 - 0 = 2 for the day.
    constexpr std::size_t day_at = form.find('D');
    constexpr std::size_t month_at = form.find('M');
    constexpr std::size_t year_at = form.find('Y');
    if (typed.size() != form.size()) {
        return std::nullopt;
    }
    for (std::size_t at = 0; at < form.size(); ++at) {
        // The size was compared first, so typed[at] is within the text for every place in the
        // form.
        if (form[at] == '/' ? typed[at] != '/' : !is_digit(typed[at])) {
            return std::nullopt;
        }
    }
    const TypedDay day{.year = digits_value(typed.substr(year_at, form.size() - year_at)),
                       .month = digits_value(typed.substr(month_at, year_at - 1 - month_at)),
                       .day = digits_value(typed.substr(day_at, month_at - 1 - day_at))};
    constexpr int months = 12;
    // The month is checked before days_in uses it as an index. "31/02/2026" passes the form and
    // stops here, as 31 is more than 28.
    if (day.year < 1 || day.month < 1 || day.month > months || day.day < 1 || day.day > days_in(day.year, day.month)) {
        return std::nullopt;
    }
    return day;
}

void count_in(StudyPeriod& period, std::string_view typed, std::optional<Moment> saved)
{
    if (const std::optional<TypedDay> day = typed_day(typed)) {
        // Two separate tests, because the first day counted is both the earliest and the latest. A
        // day equal to either end changes nothing.
        if (!period.earliest || before(*day, *period.earliest)) {
            period.earliest = day;
            period.earliest_typed = typed;
        }
        if (!period.latest || before(*period.latest, *day)) {
            period.latest = day;
            period.latest_typed = typed;
        }
    } else {
        ++period.not_in_form;
    }
    // Stands apart from the typed date, so a record whose date is no day still widens the span of
    // saved moments.
    if (saved) {
        if (!period.first_saved || *saved < *period.first_saved) {
            period.first_saved = saved;
        }
        if (!period.last_saved || *saved > *period.last_saved) {
            period.last_saved = saved;
        }
    }
}

std::string clock_text(const LocalClock& clock)
{
    std::string text;
    append_day(text, clock);
    text += ' ';
    append_two_digits(text, clock.hour);
    text += ':';
    append_two_digits(text, clock.minute);
    text += ' ';
    // The sign is written before the offset is split, or it would be lost within the first hour:
    // -30 gives "-00:30", and -90 gives "-01:30".
    text += clock.utc_offset_minutes < 0 ? '-' : '+';
    constexpr int minutes_an_hour = 60;
    const int offset = std::abs(clock.utc_offset_minutes);
    append_two_digits(text, offset / minutes_an_hour);
    text += ':';
    append_two_digits(text, offset % minutes_an_hour);
    return text;
}

std::string day_text(const LocalClock& clock)
{
    std::string text;
    append_day(text, clock);
    return text;
}

std::optional<Moment> source_date_epoch(std::string_view value)
{
    // 9999-12-31 23:59:59 UTC: every clock reads it in four digits.
    constexpr Moment last = 253'402'300'799;
    constexpr Moment ten = 10;
    // Without this, an empty text would pass the loop untouched and name the moment 0.
    if (value.empty()) {
        return std::nullopt;
    }
    Moment moment = 0;
    for (const char c : value) {
        // Asks whether moment * 10 plus the digit would pass last, without working out a number
        // that might overflow. After 25340230079 a 9 is still taken and makes last itself; after
        // 25340230080 even a 0 is refused. A sign is no digit, so no negative moment gets through.
        if (!is_digit(c) || moment > (last - (c - '0')) / ten) {
            return std::nullopt;
        }
        moment = moment * ten + (c - '0');
    }
    return moment;
}

Provenance provenance(Moment made, std::string_view program, std::uint64_t files_given, std::uint64_t files_refused,
                      const StudyPeriod& period)
{
    // The program's text is only viewed, so it has to outlive the Provenance; the period is
    // copied.
    Provenance said{.made = local_clock(made),
                    .program = program,
                    .files_given = files_given,
                    .files_refused = files_refused,
                    .period = period,
                    .first_saved = std::nullopt,
                    .last_saved = std::nullopt};
    // count_in sets both on the first saved moment, so they are there together or not at all.
    if (period.first_saved && period.last_saved) {
        said.first_saved = local_clock(*period.first_saved);
        said.last_saved = local_clock(*period.last_saved);
    }
    return said;
}

} // namespace dass42
