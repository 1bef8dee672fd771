#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system.hpp"

// Where a study report came from, printed near its title so that two
// printouts of a study can be told apart: when and by what it was made,
// from how many files, and when the study ran, by the dates typed and
// the days its files were saved.

namespace dass42 {

// A day as the questionnaire asks for it, DD/MM/YYYY.
struct TypedDay {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const TypedDay&, const TypedDay&) = default;
};

// Whether a is a day before b.
bool before(const TypedDay& a, const TypedDay& b);

// The day `typed` names, where it is a real calendar day written as the
// questionnaire asks: two digits, '/', two digits, '/', four digits, a
// year from 1. Anything else ("3/2/26", "2026-02-03", "31/02/2026") is no
// day: it is never guessed at.
std::optional<TypedDay> typed_day(std::string_view typed);

// When the study ran, as its records tell it.
struct StudyPeriod {
    std::optional<TypedDay> earliest; // of the dates typed that are days
    std::optional<TypedDay> latest;
    std::string earliest_typed; // those two, as typed
    std::string latest_typed;
    std::uint64_t not_in_form = 0;     // dates typed that are no day
    std::optional<Moment> first_saved; // the records' files' modification times
    std::optional<Moment> last_saved;
};

// Counts a record in: the date its participant typed, and when its file
// was saved, where that is known.
void count_in(StudyPeriod& period, std::string_view typed, std::optional<Moment> saved);

// Everything the report says of where it came from.
struct Provenance {
    LocalClock made;          // when the report was made, where the computer is
    std::string_view program; // "dass42-csv 1.1.0", as --version prints it
    std::uint64_t files_given = 0;
    std::uint64_t files_refused = 0;
    StudyPeriod period;
    std::optional<LocalClock> first_saved; // the period's, where the computer is
    std::optional<LocalClock> last_saved;
};

// The report's provenance: made at `made`, its moments read on the local
// clock.
Provenance provenance(Moment made, std::string_view program, std::uint64_t files_given, std::uint64_t files_refused,
                      const StudyPeriod& period);

// "2026-02-03 14:05 +01:00".
std::string clock_text(const LocalClock& clock);

// "2026-02-03".
std::string day_text(const LocalClock& clock);

// The moment SOURCE_DATE_EPOCH names: a whole number of seconds since
// 1970-01-01 00:00 UTC, digits alone, up to the end of the year 9999;
// none for anything else.
std::optional<Moment> source_date_epoch(std::string_view value);

} // namespace dass42
