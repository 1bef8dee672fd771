#include "instrument/rating.hpp"

#include <algorithm>

namespace dass42 {

std::optional<std::int32_t> parse_rating(std::string_view word)
{
    bool negative = false;
    if (!word.empty() && (word.front() == '+' || word.front() == '-')) {
        negative = word.front() == '-';
        word.remove_prefix(1);
    }
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Dropping leading zeros first means no length of input can overflow
    // the conversion: a rating is a single digit once they are gone.
    word.remove_prefix(std::min(word.find_first_not_of('0'), word.size()));
    if (word.size() > 1) {
        return std::nullopt;
    }
    const std::int32_t digit = word.empty() ? 0 : word.front() - '0';
    const std::int32_t value = negative ? -digit : digit;
    if (value < lowest_rating || value > highest_rating) {
        return std::nullopt;
    }
    return value;
}

} // namespace dass42
