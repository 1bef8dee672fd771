#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dass42 {

// Each detail is one word as typed, kept byte for byte; empty when input
// ended before it was given.
struct Participant {
    std::string first_name;
    std::string last_name;
    std::string date;
};

// The longest detail kept: 256 characters, a character being a byte that
// does not continue a UTF-8 sequence, and at most 1,024 bytes, four a
// character, the most UTF-8 takes for one.
inline constexpr std::size_t detail_characters = 256;
inline constexpr std::size_t detail_bytes = 1024;

// How many bytes of a control character text starts with: 1 for a C0
// control (0x00 to 0x1F) or DEL (0x7F), 2 for a C1 control in UTF-8 (C2 80
// to C2 9F), 0 when it starts with none. Such characters can retitle,
// clear or otherwise steer the terminal that later shows the text.
std::size_t control_length(std::string_view text);

bool holds_control(std::string_view text);

// Whether byte c continues a UTF-8 sequence (10xxxxxx). Every other byte
// starts a character, so a name in any script counts as it reads.
constexpr bool continues_a_character(char c)
{
    constexpr auto continuation_mask = 0xC0U;
    constexpr auto continuation = 0x80U;
    return (static_cast<unsigned char>(c) & continuation_mask) == continuation;
}

// How many characters text holds.
std::size_t characters_in(std::string_view text);

// Whether the interview could have kept text as a detail: one word (no
// blank, no control character) of at most detail_characters characters
// and detail_bytes bytes.
bool could_be_detail(std::string_view text);

// text with each control character's bytes written as \xHH (lowercase)
// and each backslash doubled, so that no two texts look alike and none
// can steer the terminal it is shown on.
std::string escape_controls(std::string_view text);

} // namespace dass42
