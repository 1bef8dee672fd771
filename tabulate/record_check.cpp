#include "tabulate/record_check.hpp"

#include <algorithm>
#include <array>

#include "characters/characters.hpp"
#include "instrument/rating.hpp"
#include "report/result_file.hpp"

namespace dass42 {

namespace {

std::string rendered(const Record& record)
{
    return result_record(record.participant, record.responses, record.scores);
}

// The details line split at its tabs; a line that is not three fields
// leaves the details empty, and the comparison then finds line 1 differs.
Participant details_in(std::string_view line)
{
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) {
        return {};
    }
    return {.first_name = std::string(line.substr(0, first)),
            .last_name = std::string(line.substr(first + 1, second - first - 1)),
            .date = std::string(line.substr(second + 1))};
}

// The answers of the item lines after the details, read as far as the
// lines are framed as the record frames them; an answer that is no rating,
// or is not there, is left 0, and the comparison finds its line differs.
Responses answers_in(std::string_view rest)
{
    Responses responses;
    for (const Item& item : item_bank) {
        const std::string head = file_line_head(item);
        if (!rest.starts_with(head)) {
            break;
        }
        rest.remove_prefix(head.size());
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            break;
        }
        if (const std::optional<std::int32_t> rating = parse_rating(rest.substr(0, end))) {
            answer(responses, item.number) = *rating;
        }
        rest.remove_prefix(end + 1);
    }
    return responses;
}

// Where the text read parts from the record its answers make: "line N
// differs", or, where line N is a total or a band, which the answers above
// it decide, that it does not match them (the answer changed may be far
// above it).
std::string where_it_differs(std::string_view expected, std::string_view actual)
{
    const auto [end, unused] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto at = static_cast<std::size_t>(end - expected.begin());
    const std::size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::string_view line = expected.substr(line_start == std::string_view::npos ? 0 : line_start + 1);
    const std::string_view whole_line = line.substr(0, line.find('\n'));
    const std::string number =
        std::to_string(static_cast<std::size_t>(
                           std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(at), '\n')) +
                       1);
    const bool decided_by_answers = whole_line.find(" scale result is ") != std::string_view::npos ||
                                    whole_line.find(" Diagnosis: ") != std::string_view::npos;
    return "line " + number + (decided_by_answers ? " does not match the answers above it" : " differs");
}

} // namespace

std::size_t largest_record_size()
{
    static const std::size_t size = [] {
        // Every detail as long as it may be, every total with two digits.
        const std::string longest(detail_bytes, 'x');
        Record record{.participant = {longest, longest, longest}, .responses = {}, .scores = {}};
        record.responses.by_position.fill(highest_rating);
        record.scores = score_responses(record.responses);
        return rendered(record).size();
    }();
    return size;
}

Checked check_record(std::string_view bytes)
{
    if (bytes.empty()) {
        return {.record = std::nullopt, .refusal = "empty"};
    }
    if (bytes.size() > largest_record_size()) {
        return {.record = std::nullopt, .refusal = "larger than a result file can be"};
    }
    const std::size_t details_end = std::min(bytes.find('\n'), bytes.size());
    Record record{.participant = details_in(bytes.substr(0, details_end)),
                  .responses = answers_in(bytes.substr(std::min(details_end + 1, bytes.size()))),
                  .scores = {}};
    record.scores = score_responses(record.responses);
    const std::string expected = rendered(record);
    if (expected != bytes) {
        return {.record = std::nullopt, .refusal = "not a dass42 result file: " + where_it_differs(expected, bytes)};
    }
    const Participant& p = record.participant;
    if (!could_be_detail(p.first_name) || !could_be_detail(p.last_name) || !could_be_detail(p.date)) {
        return {.record = std::nullopt, .refusal = "not a dass42 result file: line 1 holds a detail dass42 refuses"};
    }
    return {.record = std::move(record), .refusal = {}};
}

} // namespace dass42
