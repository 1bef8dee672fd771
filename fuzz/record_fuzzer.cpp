// Feeds arbitrary bytes to the record check, the one parser of files from
// outside, and checks what must hold of every file it accepts: details
// the interview could have kept, ratings 0 to 3, and a table row that is
// well-formed UTF-8 and one CSV record of 52 fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "characters/characters.hpp"
#include "fuzz/invariant.hpp"
#include "tabulate/csv_table.hpp"
#include "tabulate/record_check.hpp"

namespace {

using namespace dass42;

// Whether text is well-formed UTF-8, decoded to code points: each in the
// shortest form that can hold it, none a surrogate, none past U+10FFFF.
// NOLINTBEGIN(readability-magic-numbers): UTF-8's bit patterns and bounds
bool well_formed_utf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        std::uint32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0U) == 0xC0) {
            length = 2;
            point = lead & 0x1FU;
            least = 0x80;
        } else if ((lead & 0xF0U) == 0xE0) {
            length = 3;
            point = lead & 0x0FU;
            least = 0x800;
        } else if ((lead & 0xF8U) == 0xF0) {
            length = 4;
            point = lead & 0x07U;
            least = 0x10000;
        } else {
            return false;
        }
        if (at + length > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0U) != 0x80) {
                return false;
            }
            point = (point << 6U) | (next & 0x3FU);
        }
        if (point < least || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
            return false;
        }
        at += length;
    }
    return true;
}
// NOLINTEND(readability-magic-numbers)

// The number of fields in row, read as RFC 4180 reads a record: 0 unless
// it is exactly one record, ended by its one line end.
std::size_t csv_fields(std::string_view row)
{
    if (!row.ends_with('\n')) {
        return 0;
    }
    row.remove_suffix(1);
    std::size_t fields = 1;
    bool quoted = false;
    bool field_start = true;
    for (std::size_t at = 0; at < row.size(); ++at) {
        const char c = row[at];
        if (quoted) {
            if (c == '"' && at + 1 < row.size() && row[at + 1] == '"') {
                ++at;
            } else if (c == '"') {
                quoted = false;
                // A closing quote ends the field.
                if (at + 1 < row.size() && row[at + 1] != ',') {
                    return 0;
                }
            }
            continue;
        }
        if (c == '"' && field_start) {
            quoted = true;
        } else if (c == '"' || c == '\n' || c == '\r') {
            return 0;
        }
        field_start = c == ',';
        fields += c == ',' ? 1 : 0;
    }
    return quoted ? 0 : fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // libFuzzer's bytes as text
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Checked checked = check_record(bytes);
    require(checked.record.has_value() == checked.refusal.empty(), "a file is a record or has a refusal, not both");
    if (!checked.record) {
        return 0;
    }
    const Participant& p = checked.record->participant;
    for (const std::string* detail : {&p.first_name, &p.last_name, &p.date}) {
        require(could_be_detail(*detail), "every detail could have been kept by the interview");
    }
    for (const std::int32_t rating : checked.record->responses.by_position) {
        require(rating >= 0 && rating <= 3, "every answer is a rating from 0 to 3");
    }
    std::string row;
    append_row(row, "file", *checked.record);
    require(well_formed_utf8(row), "the row is well-formed UTF-8");
    constexpr std::size_t columns = 1 + 3 + 42 + 3 + 3;
    require(csv_fields(row) == columns, "the row is one CSV record of 52 fields");
    return 0;
}
