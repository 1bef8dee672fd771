#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text tables dass42-csv writes (the summary, the statements'
// figures): fields in columns of blanks, no line ending in one.

namespace dass42 {

// The field, then blanks to `width`, or one blank where it is as wide.
inline void append_padded(std::string& text, std::string_view field, std::size_t width)
{
    text += field;
    text.append(field.size() < width ? width - field.size() : 1, ' ');
}

// The text with no line ending in a blank.
inline std::string without_trailing_blanks(const std::string& text)
{
    std::string trimmed;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        std::string_view line(text.data() + start, end - start);
        while (!line.empty() && line.back() == ' ') {
            line.remove_suffix(1);
        }
        trimmed += line;
        trimmed += '\n';
    }
    return trimmed;
}

} // namespace dass42
