#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The study report's page is built through these alone: markup from the
// program's own string literals, text from anywhere else always escaped,
// and numbers. Nothing here writes a string made at run time as markup,
// so no detail or name can become an element or an attribute, and a new
// part of the page cannot forget to escape.

namespace dass42 {

// Markup the program wrote: only a string literal makes one, as the
// program is compiled.
class Markup {
public:
    // Implicit, so that a literal is markup where markup is asked for.
    template <std::size_t size>
    // NOLINTNEXTLINE(modernize-avoid-c-arrays): a string literal's own type
    consteval Markup(const char (&literal)[size]) : text_(literal, size - 1)
    {
    }

    [[nodiscard]] constexpr std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

// A page as it is built.
class Html {
public:
    Html& markup(const Markup& markup)
    {
        page_ += markup.text();
        return *this;
    }

    // Text a participant, a command line or the program gave: shown as the
    // table shows it (valid UTF-8, controls and stray bytes as \xHH), then
    // as text, never markup.
    Html& text(std::string_view text);

    // The same, a line allowed to break after every `run` characters of a
    // word longer than that (a name of 256 letters has no blank to break
    // at), so that it wraps inside its cell rather than widening the table.
    Html& breakable_text(std::string_view text, std::size_t run);

    template <std::integral Number>
    requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) Html& number(Number number)
    {
        page_ += std::to_string(number);
        return *this;
    }

    // The page built, which this leaves empty.
    [[nodiscard]] std::string take() { return std::move(page_); }

private:
    std::string page_;
};

} // namespace dass42
