#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

// What a detail may hold, what counts as a character, and how text from
// outside (a detail, a file name, an argument) is shown so that it can
// neither steer the terminal nor break the encoding of what shows it.

namespace dass42 {

// The longest detail kept: 256 characters, a character being a byte that
// does not continue a UTF-8 sequence, and at most 1,024 bytes, four a
// character, the most UTF-8 takes for one.
inline constexpr std::size_t detail_characters = 256;
inline constexpr std::size_t detail_bytes = 1024;

// Whether byte c continues a UTF-8 sequence (10xxxxxx). Every other byte
// starts a character, so a name in any script counts as it reads.
constexpr bool continues_a_character(char c)
{
    constexpr auto continuation_mask = 0xC0U;
    constexpr auto continuation = 0x80U;
    return (static_cast<unsigned char>(c) & continuation_mask) == continuation;
}

// The well-formed UTF-8 character text starts with: its code point and
// its length in bytes, the length 0 where text starts with none.
struct Character {
    char32_t code_point = 0;
    std::size_t length = 0;
};
Character first_character(std::string_view text);

// code_point by Unicode's simple uppercase mapping (as of Unicode 15.0),
// code_point itself where it has none: names that agree in it are the
// same name to Windows, whatever their case.
char32_t simple_uppercase(char32_t code_point);

// Whether text holds a control character: C0 (0x00 to 0x1F), DEL, C1 in
// UTF-8 (U+0080 to U+009F), or a bidirectional embedding, override or
// isolate (U+202A to U+202E, U+2066 to U+2069). Each can retitle, clear
// or otherwise steer the terminal that later shows the text, or make a
// line of text read in another order than it holds (a total of 12 shown
// as 21). A lone byte 0x80 to 0x9F is a letter in another encoding, and
// the marks U+200E and U+200F reorder nothing: neither is a control.
bool holds_control(std::string_view text);

// Whether the interview could have kept text as a detail: one word (no
// blank, no control character) of at most detail_characters characters
// and detail_bytes bytes.
bool could_be_detail(std::string_view text);

// Whether code_point is one Unicode says may be shown as nothing at all
// (Default_Ignorable_Code_Point: zero-width spaces and joiners, the
// byte-order mark, the soft hyphen, variation selectors, tags, the
// bidirectional marks and controls...), as of Unicode 15.0.
bool is_default_ignorable(char32_t code_point);

// How a message shows a backslash: doubled, so that a typed \xe9 and a
// byte E9 shown as \xe9 look apart; or kept as it is, where backslashes
// separate the names of a path (Windows) and doubled ones would show
// their user another path than the one they typed.
enum class Backslash { doubled, kept };

// text for a message: each control character's bytes, each invisible
// character's (is_default_ignorable) and each byte not part of a
// well-formed UTF-8 character, written as \xHH (lowercase), and each
// backslash as `backslash` says, so that none can steer the terminal it
// is shown on.
std::string escaped_for_message(std::string_view text, Backslash backslash);

// The same, written to out, asking for no memory.
void write_escaped_for_message(std::ostream& out, std::string_view text, Backslash backslash);

// text for a table cell: well-formed UTF-8 as it is, and control
// characters and bytes outside UTF-8 as \xHH, so that the table is always
// valid UTF-8. A backslash stays as it is: a typed \xe9 and a byte E9 then
// look alike in the table, while the result file keeps the true bytes.
std::string escaped_for_table(std::string_view text);

} // namespace dass42
