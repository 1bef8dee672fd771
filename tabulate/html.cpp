#include "tabulate/html.hpp"

#include "characters/characters.hpp"

namespace dass42 {

Html& Html::text(std::string_view text)
{
    for (const char c : escaped_for_table(text)) {
        switch (c) {
        case '&': page_ += "&amp;"; break;
        case '<': page_ += "&lt;"; break;
        case '>': page_ += "&gt;"; break;
        case '"': page_ += "&quot;"; break;
        case '\'': page_ += "&#39;"; break;
        default: page_ += c; break;
        }
    }
    return *this;
}

} // namespace dass42
