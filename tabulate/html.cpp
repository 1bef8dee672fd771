/*
 * Text from outside passes two escapes in a fixed order: escaped_for_table first, then the five
 * characters HTML treats specially become entities. The result is appended to page_, which markup
 * and number extend too, so calls must come in the page's order.
 */
#include "tabulate/html.hpp"

#include "characters/characters.hpp"

namespace dass42 {

namespace {

// Text already shown as the table shows it, as HTML text.
void append_escaped(std::string& page, std::string_view shown)
{
    for (const char c : shown) {
        switch (c) {
        case '&': page += "&amp;"; break;
        case '<': page += "&lt;"; break;
        case '>': page += "&gt;"; break;
        case '"': page += "&quot;"; break;
        case '\'': page += "&#39;"; break;
        default: page += c; break;
        }
    }
}

// UTF-8 continuation bytes have the top bits 10: of the two bytes 0xC3 0xA9 only the first counts.
bool starts_a_character(char c)
{
    constexpr unsigned char continuation_mask = 0xC0;
    constexpr unsigned char continuation = 0x80;
    return (static_cast<unsigned char>(c) & continuation_mask) != continuation;
}

} // namespace

Html& Html::text(std::string_view text)
{
    append_escaped(page_, escaped_for_table(text));
    return *this;
}

Html& Html::breakable_text(std::string_view text, std::size_t run)
{
    const std::string shown = escaped_for_table(text);
    std::size_t in_word = 0;
    std::size_t from = 0;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (shown[at] == ' ') {
            // The break waits for one character more than `run`: with 3, "abcdef" gives abc, a
            // break, def, and "abc" gets none. Pieces are cut before HTML escaping, so no break
            // splits an entity.
            in_word = 0;
        } else if (starts_a_character(shown[at]) && in_word++ == run) {
            append_escaped(page_, std::string_view(shown).substr(from, at - from));
            page_ += "<wbr>";
            from = at;
            in_word = 1;
        }
    }
    append_escaped(page_, std::string_view(shown).substr(from));
    return *this;
}

} // namespace dass42
