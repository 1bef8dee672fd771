// The SPSS file's records against bytes worked out by hand from the
// system file format (PSPP's developer manual, "System File Format") for
// a study of one case: little-endian integers, IEEE doubles, names,
// labels and strings padded with blanks as each record asks.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/scoring.hpp"
#include "tabulate/spss_file.hpp"

namespace dass42::test {
namespace {

// The bytes of a 32-bit integer, least significant first.
std::string le32(std::int64_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits & 0xFFU), static_cast<char>(bits >> 8 & 0xFFU),
            static_cast<char>(bits >> 16 & 0xFFU), static_cast<char>(bits >> 24 & 0xFFU)};
}

std::string le64(std::uint64_t value)
{
    return le32(static_cast<std::int64_t>(value & 0xFFFFFFFFU)) + le32(static_cast<std::int64_t>(value >> 32));
}

// The doubles the file holds, as IEEE 754 writes them: sign, 11 bits of
// exponent biased by 1023, 52 of fraction.
const std::string one = le64(0x3FF0'0000'0000'0000);
const std::string two = le64(0x4000'0000'0000'0000);
const std::string three = le64(0x4008'0000'0000'0000);
const std::string four = le64(0x4010'0000'0000'0000);
const std::string five = le64(0x4014'0000'0000'0000);
const std::string fourteen = le64(0x402C'0000'0000'0000);
const std::string hundred = le64(0x4059'0000'0000'0000);
const std::string lowest = le64(0xFFEF'FFFF'FFFF'FFFF); // -DBL_MAX
const std::string highest = le64(0x7FEF'FFFF'FFFF'FFFF);

// A label's length, the byte before it.
std::string length(int bytes)
{
    return {static_cast<char>(bytes)};
}

// The file's records, split as a reader splits them.
struct Records {
    std::string header;
    std::vector<std::string> variables;
    std::vector<std::string> value_labels; // each record 3 with its record 4
    std::vector<std::string> extensions;
    std::string end;
    std::string data;
};

std::uint32_t int_at(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 4; k-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + k));
    }
    return value;
}

Records records_of(std::string_view file)
{
    Records records;
    records.header = std::string(file.substr(0, 176));
    std::size_t at = 176;
    for (;;) {
        const std::uint32_t type = int_at(file, at);
        const std::size_t start = at;
        if (type == 2) {
            at += 32;
            if (int_at(file, start + 8) == 1) {
                at += 4 + (int_at(file, at) + 3) / 4 * 4;
            }
            records.variables.emplace_back(file.substr(start, at - start));
        } else if (type == 3) {
            const std::uint32_t count = int_at(file, at + 4);
            at += 8;
            for (std::uint32_t label = 0; label < count; ++label) {
                at += 8 + (1U + static_cast<unsigned char>(file.at(at + 8)) + 7U) / 8U * 8U;
            }
            EXPECT_EQ(int_at(file, at), 4U);
            at += 8 + 4 * int_at(file, at + 4);
            records.value_labels.emplace_back(file.substr(start, at - start));
        } else if (type == 7) {
            at += 16 + int_at(file, at + 8) * int_at(file, at + 12);
            records.extensions.emplace_back(file.substr(start, at - start));
        } else {
            EXPECT_EQ(type, 999U);
            records.end = std::string(file.substr(at, 8));
            records.data = std::string(file.substr(at + 8));
            return records;
        }
    }
}

SpssCases study_of(const std::vector<Record>& records, std::string_view file = "a.txt")
{
    SpssCases cases;
    for (const Record& record : records) {
        add_case(cases, file, record);
    }
    return cases;
}

// Ann's answers are all 1: 14 on each subscale, rated Moderate (code 3)
// for depression and anxiety, Mild (2) for stress.
Record ones(std::string first_name = "Zo\xC3\xAB")
{
    Record record;
    record.participant = {.first_name = std::move(first_name), .last_name = "Lee", .date = "01/02/2015"};
    for (int item = 1; item <= 42; ++item) {
        answer(record.responses, item) = 1;
    }
    record.scores = score_responses(record.responses);
    return record;
}

const SpssMaking making{
    .product = "dass42-csv 1.2.3",
    .made = {.year = 2027, .month = 1, .day = 5, .hour = 13, .minute = 4, .second = 5, .utc_offset_minutes = 60}};

std::string variable(std::int64_t type, std::int64_t format, std::string_view name, std::string_view label)
{
    std::string record = le32(2) + le32(type) + le32(label.empty() ? 0 : 1) + le32(0) + le32(format) + le32(format) +
                         std::string(name) + std::string(8 - name.size(), ' ');
    if (!label.empty()) {
        record += le32(static_cast<std::int64_t>(label.size())) + std::string(label) +
                  std::string((4 - label.size() % 4) % 4, ' ');
    }
    return record;
}

const std::string continuation = variable(-1, 0, "", "");

TEST(SpssFile, OneCasesRecordsAreTheBytesTheFormatGives)
{
    const Records file = records_of(spss_file(study_of({ones()}), making));

    EXPECT_EQ(file.header, "$FL2" + std::string("@(#) SPSS DATA FILE dass42-csv 1.2.3") + std::string(24, ' ') +
                               std::string("\x02\x00\x00\x00", 4) + le32(53) + le32(0) + le32(0) + le32(1) + hundred +
                               "05 Jan 27" + "13:04:05" + std::string(64, ' ') + std::string(3, '\0'));

    // FILE, FRST, LAST, DATE and its second eight bytes, the 42 items, the
    // totals, the bands: 53 records, A5 = 0x010500, F1.0 = 0x050100.
    ASSERT_EQ(file.variables.size(), 53U);
    EXPECT_EQ(file.variables.at(0), variable(5, 0x010500, "FILE", "Result file"));
    EXPECT_EQ(file.variables.at(1), variable(4, 0x010400, "FRST", "First name"));
    EXPECT_EQ(file.variables.at(2), variable(3, 0x010300, "LAST", "Last name"));
    EXPECT_EQ(file.variables.at(3), variable(10, 0x010A00, "DATE", "Date, as typed"));
    EXPECT_EQ(file.variables.at(4), continuation);
    EXPECT_EQ(file.variables.at(5), variable(0, 0x050100, "Q1", "I found myself getting upset by quite trival things"));
    // The statement's blank at its end is left out of its label.
    EXPECT_EQ(file.variables.at(7),
              variable(0, 0x050100, "Q3", "I couldn't seem to experience any positive feeling at all"));
    EXPECT_EQ(file.variables.at(46),
              variable(0, 0x050100, "Q42", "I found it difficult to work up the initiative to do things"));
    EXPECT_EQ(file.variables.at(47), variable(0, 0x050200, "DEP", "Depression total"));
    EXPECT_EQ(file.variables.at(49), variable(0, 0x050200, "STR", "Stress total"));
    EXPECT_EQ(file.variables.at(50), variable(0, 0x050100, "DEP_BAND", "Depression band"));
    EXPECT_EQ(file.variables.at(52), variable(0, 0x050100, "STR_BAND", "Stress band"));

    // Each label's length byte and text padded to a multiple of eight;
    // the items are at indexes 6 to 47, the bands at 51 to 53.
    ASSERT_EQ(file.value_labels.size(), 2U);
    std::string items =
        le32(3) + le32(4) + std::string(8, '\0') + length(26) + "Did not apply to me at all" + std::string(5, ' ') +
        one + length(49) + "Applied to me to some degree, or some of the time" + std::string(6, ' ') + two +
        length(62) + "Applied to me to a considerable degree, or a good part of time" + std::string(1, ' ') + three +
        length(44) + "Applied to me very much, or most of the time" + std::string(3, ' ') + le32(4) + le32(42);
    for (int index = 6; index <= 47; ++index) {
        items += le32(index);
    }
    EXPECT_EQ(file.value_labels.at(0), items);
    EXPECT_EQ(file.value_labels.at(1), le32(3) + le32(5) + one + length(6) + "Normal" + std::string(1, ' ') + two +
                                           length(4) + "Mild" + std::string(3, ' ') + three + length(8) + "Moderate" +
                                           std::string(7, ' ') + four + length(6) + "Severe" + std::string(1, ' ') +
                                           five + length(16) + "Extremely Severe" + std::string(7, ' ') + le32(4) +
                                           le32(3) + le32(51) + le32(52) + le32(53));

    // The integer and floating-point facts, the display of each of the 52
    // variables, the long names, the cases' count, the encoding.
    ASSERT_EQ(file.extensions.size(), 6U);
    EXPECT_EQ(file.extensions.at(0), le32(7) + le32(3) + le32(4) + le32(8) + le32(1) + le32(2) + le32(3) + le32(-1) +
                                         le32(1) + le32(1) + le32(2) + le32(65001));
    EXPECT_EQ(file.extensions.at(1), le32(7) + le32(4) + le32(8) + le32(3) + lowest + highest + lowest);
    const std::string& display = file.extensions.at(2);
    EXPECT_EQ(display.substr(0, 16), le32(7) + le32(11) + le32(4) + le32(156));
    EXPECT_EQ(display.substr(16, 12), le32(1) + le32(5) + le32(0));           // file: nominal, left
    EXPECT_EQ(display.substr(16 + 4 * 12, 12), le32(2) + le32(8) + le32(1));  // q1: ordinal, right
    EXPECT_EQ(display.substr(16 + 46 * 12, 12), le32(3) + le32(8) + le32(1)); // depression: scale
    EXPECT_EQ(display.substr(16 + 51 * 12, 12), le32(2) + le32(8) + le32(1)); // stress_severity: ordinal
    std::string names = "FILE=file\tFRST=first_name\tLAST=last_name\tDATE=date";
    for (int item = 1; item <= 42; ++item) {
        names += "\tQ" + std::to_string(item) + "=q" + std::to_string(item);
    }
    names += "\tDEP=depression\tANX=anxiety\tSTR=stress\tDEP_BAND=depression_severity\tANX_BAND=anxiety_severity"
             "\tSTR_BAND=stress_severity";
    EXPECT_EQ(file.extensions.at(3),
              le32(7) + le32(13) + le32(1) + le32(static_cast<std::int64_t>(names.size())) + names);
    EXPECT_EQ(file.extensions.at(4), le32(7) + le32(16) + le32(8) + le32(2) + le64(1) + le64(1));
    EXPECT_EQ(file.extensions.at(5), le32(7) + le32(20) + le32(1) + le32(5) + "UTF-8");
    EXPECT_EQ(file.end, le32(999) + le32(0));

    std::string data = "a.txt   Zo\xC3\xAB    Lee     01/02/2015      ";
    for (int item = 1; item <= 42; ++item) {
        data += one;
    }
    EXPECT_EQ(file.data, data + fourteen + fourteen + fourteen + three + three + two);
}

// A string wider than 255 bytes is made of segments, each 255 wide but
// the last, one for every 252 bytes of its width; the data fills each
// segment's 255 bytes in turn, and the very long string record gives the
// whole width.
TEST(SpssFile, AStringOver255BytesIsMadeOfSegments)
{
    struct Case {
        std::size_t width;
        std::vector<std::int64_t> segments;
    };
    for (const Case& c : std::to_array<Case>({
             {255, {255}},
             {256, {255, 4}},
             {504, {255, 252}},
             {505, {255, 255, 1}},
         })) {
        std::string name;
        while (name.size() < c.width) {
            name += static_cast<char>('a' + name.size() % 26);
        }
        const Records file = records_of(spss_file(study_of({ones(name)}), making));
        // The first name's records come after FILE's one, up to LAST's.
        std::vector<std::int64_t> segments;
        for (std::size_t at = 1; file.variables.at(at).substr(24, 8) != "LAST    "; ++at) {
            const auto type = static_cast<std::int32_t>(int_at(file.variables.at(at), 4));
            if (type != -1) {
                segments.push_back(type);
            }
        }
        EXPECT_EQ(segments, c.segments) << c.width;
        const std::string very_long = "FRST=" + std::string(5 - std::to_string(c.width).size(), '0') +
                                      std::to_string(c.width) + std::string("\0\t", 2);
        const bool has_record = c.segments.size() > 1;
        EXPECT_EQ(file.extensions.at(4) == le32(7) + le32(14) + le32(1) + le32(12) + very_long, has_record) << c.width;

        // The first name's bytes in the case: 255 a segment, each padded to
        // its eight-byte units.
        std::string expected;
        std::size_t taken = 0;
        for (const std::int64_t width : c.segments) {
            const std::string part = name.substr(std::min(taken, name.size()), static_cast<std::size_t>(width));
            taken += 255;
            expected += part + std::string((static_cast<std::size_t>(width) + 7) / 8 * 8 - part.size(), ' ');
        }
        EXPECT_EQ(file.data.substr(8, expected.size()), expected) << c.width;
    }
}

// What the table shows is what the file holds: stray bytes as \xHH, no
// guard before a leading '=', standard input's name as it is; each
// string as wide as its longest value, whichever case holds it.
TEST(SpssFile, TextsAreTheTablesWithoutItsGuard)
{
    SpssCases cases;
    add_case(cases, "b\x01.txt", ones("Ren\xE9"));
    add_case(cases, "-", ones("=1+1"));
    EXPECT_EQ(cases.widths, (std::array<std::size_t, spss_text_count>{9, 7, 3, 10}));
    const Records file = records_of(spss_file(cases, making));
    const std::size_t case_size = std::size_t{8} * (2 + 1 + 1 + 2 + 48);
    ASSERT_EQ(file.data.size(), 2 * case_size);
    EXPECT_EQ(file.data.substr(0, 24), "b\\x01.txt       Ren\\xe9 ");
    EXPECT_EQ(file.data.substr(case_size, 24), "-               =1+1    ");
}

// SPSS holds at most 32,767 bytes in a string, which only a file's name
// can pass (Windows' long paths): such a study is said not to fit, and why.
TEST(SpssFile, AStringOverTheLongestSpssHoldsDoesNotFit)
{
    for (const std::size_t length : {std::size_t{32767}, std::size_t{32768}}) {
        SpssCases cases;
        add_case(cases, std::string(length, 'f'), ones());
        EXPECT_EQ(spss_strings_fit(cases), length == 32767) << length;
    }
    EXPECT_EQ(spss_string_too_long().message(), "a file's name is longer than the 32,767 bytes an SPSS string holds");
}

} // namespace
} // namespace dass42::test
