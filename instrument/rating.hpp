#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dass42 {

inline constexpr std::int32_t lowest_rating = 0;
inline constexpr std::int32_t highest_rating = 3;

// What each rating means, lowest first, as the questionnaire explains the
// scale before the first statement.
inline constexpr std::array<std::string_view, highest_rating - lowest_rating + 1> rating_legend{
    "Did not apply to me at all",
    "Applied to me to some degree, or some of the time",
    "Applied to me to a considerable degree, or a good part of time",
    "Applied to me very much, or most of the time",
};

// The rating a typed word stands for: the whole word must be a decimal
// integer (an optional sign, then digits) within the rating scale.
// Anything else, "7", "x", "2x" or "1.5", is no rating at all.
std::optional<std::int32_t> parse_rating(std::string_view word);

} // namespace dass42
