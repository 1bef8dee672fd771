#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dass42 {

inline constexpr std::int32_t lowest_rating = 0;
inline constexpr std::int32_t highest_rating = 3;

// The rating a typed word stands for: the whole word must be a decimal
// integer (an optional sign, then digits) within the rating scale.
// Anything else, "7", "x", "2x" or "1.5", is no rating at all.
std::optional<std::int32_t> parse_rating(std::string_view word);

} // namespace dass42
