/*
 * Finds control characters in UTF-8 text, counts its characters, and makes text printable by
 * escaping the controls. control_length is the base: it recognises a control at the very start of
 * a view, and the other functions move that view along the text.
 */
#include "report/participant.hpp"

#include <algorithm>

namespace dass42 {

// Gives the bytes the leading control takes, 0 if there is none: C2 85 gives 2, while C2 A0, a
// no-break space, gives 0.
std::size_t control_length(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    constexpr unsigned char last_c0 = 0x1F;
    constexpr unsigned char del = 0x7F;
    // A C1 control, U+0080 to U+009F, is C2 80 to C2 9F in UTF-8.
    constexpr unsigned char c1_lead = 0xC2;
    constexpr unsigned char first_c1 = 0x80;
    constexpr unsigned char last_c1 = 0x9F;
    // Where char is signed, bytes from 80 up would be negative and compare wrongly.
    const auto first = static_cast<unsigned char>(text[0]);
    if (first <= last_c0 || first == del) {
        return 1;
    }
    if (first == c1_lead && text.size() > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (second >= first_c1 && second <= last_c1) {
            return 2;
        }
    }
    return 0;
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

std::size_t characters_in(std::string_view text)
{
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return !continues_a_character(c); }));
}

bool could_be_detail(std::string_view text)
{
    // Bytes and characters have separate limits, as one character may take several bytes. Empty
    // text passes.
    return text.size() <= detail_bytes && characters_in(text) <= detail_characters &&
           text.find(' ') == std::string_view::npos && !holds_control(text);
}

std::string escape_controls(std::string_view text)
{
    static constexpr std::string_view hex = "0123456789abcdef";
    constexpr unsigned nibble_bits = 4;
    constexpr unsigned low_nibble = 0xF;
    std::string shown;
    const auto escape = [&](unsigned char byte) {
        shown += "\\x";
        shown += hex[byte >> nibble_bits];
        shown += hex[byte & low_nibble];
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Doubling the backslash keeps a typed \x1b distinct from an escaped control.
        if (byte == '\\') {
            shown += "\\\\";
        } else if (const std::size_t length = control_length(text.substr(at))) {
            for (std::size_t i = 0; i < length; ++i) {
                escape(static_cast<unsigned char>(text[at + i]));
            }
            // The loop's own increment supplies the last step.
            at += length - 1;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

} // namespace dass42
