#include "characters/characters.hpp"

#include <algorithm>
#include <array>
#include <ostream>

#include "characters/uppercase_table.hpp"

namespace dass42 {

namespace {

struct CodePoints {
    char32_t first;
    char32_t last;
};

// Default_Ignorable_Code_Point, as DerivedCoreProperties.txt of Unicode
// 15.0 lists it, a range a line.
inline constexpr std::array<CodePoints, 27> default_ignorable{{
    {0x00AD, 0x00AD},   // SOFT HYPHEN
    {0x034F, 0x034F},   // COMBINING GRAPHEME JOINER
    {0x061C, 0x061C},   // ARABIC LETTER MARK
    {0x115F, 0x1160},   // HANGUL CHOSEONG FILLER..HANGUL JUNGSEONG FILLER
    {0x17B4, 0x17B5},   // KHMER VOWEL INHERENT AQ..KHMER VOWEL INHERENT AA
    {0x180B, 0x180D},   // MONGOLIAN FREE VARIATION SELECTOR ONE..THREE
    {0x180E, 0x180E},   // MONGOLIAN VOWEL SEPARATOR
    {0x180F, 0x180F},   // MONGOLIAN FREE VARIATION SELECTOR FOUR
    {0x200B, 0x200F},   // ZERO WIDTH SPACE..RIGHT-TO-LEFT MARK
    {0x202A, 0x202E},   // LEFT-TO-RIGHT EMBEDDING..RIGHT-TO-LEFT OVERRIDE
    {0x2060, 0x2064},   // WORD JOINER..INVISIBLE PLUS
    {0x2065, 0x2065},   // <reserved-2065>
    {0x2066, 0x206F},   // LEFT-TO-RIGHT ISOLATE..NOMINAL DIGIT SHAPES
    {0x3164, 0x3164},   // HANGUL FILLER
    {0xFE00, 0xFE0F},   // VARIATION SELECTOR-1..VARIATION SELECTOR-16
    {0xFEFF, 0xFEFF},   // ZERO WIDTH NO-BREAK SPACE
    {0xFFA0, 0xFFA0},   // HALFWIDTH HANGUL FILLER
    {0xFFF0, 0xFFF8},   // <reserved-FFF0>..<reserved-FFF8>
    {0x1BCA0, 0x1BCA3}, // SHORTHAND FORMAT LETTER OVERLAP..SHORTHAND FORMAT UP STEP
    {0x1D173, 0x1D17A}, // MUSICAL SYMBOL BEGIN BEAM..MUSICAL SYMBOL END PHRASE
    {0xE0000, 0xE0000}, // <reserved-E0000>
    {0xE0001, 0xE0001}, // LANGUAGE TAG
    {0xE0002, 0xE001F}, // <reserved-E0002>..<reserved-E001F>
    {0xE0020, 0xE007F}, // TAG SPACE..CANCEL TAG
    {0xE0080, 0xE00FF}, // <reserved-E0080>..<reserved-E00FF>
    {0xE0100, 0xE01EF}, // VARIATION SELECTOR-17..VARIATION SELECTOR-256
    {0xE01F0, 0xE0FFF}, // <reserved-E01F0>..<reserved-E0FFF>
}};

constexpr unsigned char byte_at(std::string_view text, std::size_t at)
{
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

constexpr bool within(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// How many bytes the well-formed UTF-8 character text starts with takes,
// or 0 where it starts with none: no overlong form, no surrogate, nothing
// above U+10FFFF.
// NOLINTBEGIN(readability-magic-numbers): the ranges of well-formed UTF-8
std::size_t utf8_length(std::string_view text)
{
    const unsigned char lead = byte_at(text, 0);
    const auto continues = [&](std::size_t at) { return within(byte_at(text, at), 0x80, 0xBF); };
    if (text.empty()) {
        return 0;
    }
    if (lead <= 0x7F) {
        return 1;
    }
    if (within(lead, 0xC2, 0xDF)) {
        return continues(1) ? 2 : 0;
    }
    if (within(lead, 0xE0, 0xEF)) {
        // E0 goes on with A0 or above (else overlong); ED with 9F or below
        // (else a surrogate).
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return within(byte_at(text, 1), low, high) && continues(2) ? 3 : 0;
    }
    if (within(lead, 0xF0, 0xF4)) {
        // F0 goes on with 90 or above (else overlong); F4 with 8F or below
        // (else above U+10FFFF).
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return within(byte_at(text, 1), low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

// How many bytes of a control character text starts with, 0 when it
// starts with none.
std::size_t control_length(std::string_view text)
{
    const unsigned char first = byte_at(text, 0);
    if (text.empty()) {
        return 0;
    }
    if (first <= 0x1F || first == 0x7F) {
        return 1;
    }
    // C1: C2 80 to C2 9F.
    if (first == 0xC2 && within(byte_at(text, 1), 0x80, 0x9F)) {
        return 2;
    }
    // The bidirectional controls: E2 80 AA to E2 80 AE, E2 81 A6 to E2 81 A9.
    if (first == 0xE2 && ((byte_at(text, 1) == 0x80 && within(byte_at(text, 2), 0xAA, 0xAE)) ||
                          (byte_at(text, 1) == 0x81 && within(byte_at(text, 2), 0xA6, 0xA9)))) {
        return 3;
    }
    return 0;
}
// The code point of the well-formed UTF-8 character of `length` bytes
// text starts with.
char32_t code_point(std::string_view text, std::size_t length)
{
    constexpr std::array<unsigned, 5> lead_bits{0, 0x7F, 0x1F, 0x0F, 0x07};
    auto point = static_cast<char32_t>(byte_at(text, 0) & lead_bits.at(length));
    for (std::size_t at = 1; at < length; ++at) {
        point = (point << 6U) | (byte_at(text, at) & 0x3FU);
    }
    return point;
}
// NOLINTEND(readability-magic-numbers)

std::size_t characters_in(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continues_a_character(c); }));
}

enum class Shown { in_message, in_cell };

// Shows text through put, a piece at a time: each control character's
// bytes, and each byte not part of a well-formed UTF-8 character, as \xHH.
template <typename Put>
void escape(std::string_view text, Shown shown_in, Backslash backslash, Put put)
{
    static constexpr std::string_view hex = "0123456789abcdef";
    constexpr unsigned nibble_bits = 4;
    constexpr unsigned low_nibble = 0xF;
    const auto escape_bytes = [&](std::string_view bytes) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            const std::array<char, 4> shown{'\\', 'x', hex[byte >> nibble_bits], hex[byte & low_nibble]};
            put(std::string_view(shown.data(), shown.size()));
        }
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        std::size_t length = control_length(rest);
        if (length > 0) {
            escape_bytes(rest.substr(0, length));
        } else if (rest.front() == '\\' && backslash == Backslash::doubled) {
            put("\\\\");
            length = 1;
        } else if ((length = utf8_length(rest)) > 0) {
            // A message shows what would be invisible; a cell keeps it.
            if (shown_in == Shown::in_message && is_default_ignorable(code_point(rest, length))) {
                escape_bytes(rest.substr(0, length));
            } else {
                put(rest.substr(0, length));
            }
        } else {
            length = 1;
            escape_bytes(rest.substr(0, length));
        }
        at += length;
    }
}

std::string escaped(std::string_view text, Shown shown_in, Backslash backslash)
{
    std::string shown;
    escape(text, shown_in, backslash, [&](std::string_view piece) { shown += piece; });
    return shown;
}

} // namespace

static_assert(std::is_sorted(simple_uppercase_table.begin(), simple_uppercase_table.end(),
                             [](const CaseMapping& a, const CaseMapping& b) { return a.from < b.from; }));

Character first_character(std::string_view text)
{
    const std::size_t length = utf8_length(text);
    return {.code_point = length > 0 ? code_point(text, length) : 0, .length = length};
}

char32_t simple_uppercase(char32_t code_point)
{
    const auto* const mapping =
        std::lower_bound(simple_uppercase_table.begin(), simple_uppercase_table.end(), code_point,
                         [](const CaseMapping& row, char32_t point) { return row.from < point; });
    return mapping != simple_uppercase_table.end() && mapping->from == code_point ? mapping->to : code_point;
}

bool is_default_ignorable(char32_t code_point)
{
    return std::any_of(default_ignorable.begin(), default_ignorable.end(),
                       [&](const CodePoints& range) { return code_point >= range.first && code_point <= range.last; });
}

bool holds_control(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (control_length(text.substr(at)) > 0) {
            return true;
        }
    }
    return false;
}

bool could_be_detail(std::string_view text)
{
    return text.size() <= detail_bytes && characters_in(text) <= detail_characters &&
           text.find(' ') == std::string_view::npos && !holds_control(text);
}

std::string escaped_for_message(std::string_view text, Backslash backslash)
{
    return escaped(text, Shown::in_message, backslash);
}

void write_escaped_for_message(std::ostream& out, std::string_view text, Backslash backslash)
{
    escape(text, Shown::in_message, backslash, [&](std::string_view piece) { out << piece; });
}

std::string escaped_for_table(std::string_view text)
{
    return escaped(text, Shown::in_cell, Backslash::kept);
}

} // namespace dass42
