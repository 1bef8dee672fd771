// Text from outside, as a table cell and a message show it: well-formed
// UTF-8 as it is, and every byte of a malformed sequence as \xHH, so that
// the table and the messages are always valid UTF-8.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "characters/characters.hpp"

namespace dass42::test {
namespace {

struct Shown {
    std::string name;
    std::string bytes;
    std::string cell;           // as the table shows it
    std::string message = cell; // as a message shows it, where not the same
};

TEST(Characters, OnlyWellFormedUtf8PassesIntoCellsAndMessages)
{
    const auto cases = std::to_array<Shown>({
        // The boundaries of each length, which pass as they are.
        {"U+0000 is a control", std::string("a\0b", 3), R"(a\x00b)"},
        {"U+007E", "~", "~"},
        {"U+0080 is a C1 control", "\xC2\x80", R"(\xc2\x80)"},
        {"U+00A0", "\xC2\xA0", "\xC2\xA0"},
        {"U+07FF", "\xDF\xBF", "\xDF\xBF"},
        {"U+0800", "\xE0\xA0\x80", "\xE0\xA0\x80"},
        {"U+D7FF", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"U+E000", "\xEE\x80\x80", "\xEE\x80\x80"},
        {"U+FFFF", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"U+10000", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        // Overlong forms, at every length.
        {"overlong two bytes", "\xC0\xAF", R"(\xc0\xaf)"},
        {"overlong two bytes, highest", "\xC1\xBF", R"(\xc1\xbf)"},
        {"overlong three bytes", "\xE0\x80\xAF", R"(\xe0\x80\xaf)"},
        {"overlong three bytes, highest", "\xE0\x9F\xBF", R"(\xe0\x9f\xbf)"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", R"(\xf0\x80\x80\xaf)"},
        {"overlong four bytes, highest", "\xF0\x8F\xBF\xBF", R"(\xf0\x8f\xbf\xbf)"},
        // Surrogates, which UTF-8 never holds.
        {"U+D800", "\xED\xA0\x80", R"(\xed\xa0\x80)"},
        {"U+DFFF", "\xED\xBF\xBF", R"(\xed\xbf\xbf)"},
        // Above U+10FFFF, and bytes that lead nothing.
        {"U+110000", "\xF4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
        {"F5 lead", "\xF5\x80\x80\x80", R"(\xf5\x80\x80\x80)"},
        {"F7 lead", "\xF7\xBF\xBF\xBF", R"(\xf7\xbf\xbf\xbf)"},
        {"F8 lead", "\xF8\x88\x80\x80\x80", R"(\xf8\x88\x80\x80\x80)"},
        {"FF", "\xFF", R"(\xff)"},
        {"a lone continuation byte", "a\x80z", R"(a\x80z)"},
        // Sequences cut short, at the end or by another character.
        {"two bytes cut at the end", "a\xC3", R"(a\xc3)"},
        {"three bytes cut at the end", "a\xE2\x82", R"(a\xe2\x82)"},
        {"four bytes cut at the end", "a\xF0\x9F\x98", R"(a\xf0\x9f\x98)"},
        {"two bytes interrupted", "\xC3z", R"(\xc3z)"},
        {"three bytes interrupted", "\xE2\x82z", R"(\xe2\x82z)"},
        {"four bytes interrupted at the last", "\xF0\x9F\x98z", R"(\xf0\x9f\x98z)"},
        {"four bytes interrupted by a lead", "\xF0\x9F\x98\xF0\x9F\x98\x80", "\\xf0\\x9f\\x98\xF0\x9F\x98\x80"},
        // Controls that are well formed but steer a terminal or reorder a line.
        {"DEL", "a\x7F", R"(a\x7f)"},
        {"U+009F", "\xC2\x9F", R"(\xc2\x9f)"},
        {"U+202A", "\xE2\x80\xAA", R"(\xe2\x80\xaa)"},
        {"U+202E", "\xE2\x80\xAE", R"(\xe2\x80\xae)"},
        {"U+2066", "\xE2\x81\xA6", R"(\xe2\x81\xa6)"},
        {"U+2069", "\xE2\x81\xA9", R"(\xe2\x81\xa9)"},
        {"U+2029 is no control", "\xE2\x80\xA9", "\xE2\x80\xA9"},
        {"U+202F is no control", "\xE2\x80\xAF", "\xE2\x80\xAF"},
        // Invisible, which only a message shows.
        {"U+2065 is no control", "\xE2\x81\xA5", "\xE2\x81\xA5", R"(\xe2\x81\xa5)"},
        {"U+206A is no control", "\xE2\x81\xAA", "\xE2\x81\xAA", R"(\xe2\x81\xaa)"},
    });
    for (const Shown& c : cases) {
        EXPECT_EQ(escaped_for_table(c.bytes), c.cell) << c.name;
        EXPECT_EQ(escaped_for_message(c.bytes, Backslash::doubled), c.message) << c.name;
        EXPECT_EQ(escaped_for_message(c.bytes, Backslash::kept), c.message) << c.name;
    }
}

// The one difference: a message doubles a backslash where it separates
// no names, so that a typed \xe9 and a byte E9 never look alike there; on
// Windows it keeps it, as a path is typed; a cell always keeps it.
TEST(Characters, AMessageDoublesABackslashOnlyWhereItSeparatesNoNames)
{
    EXPECT_EQ(escaped_for_message("a\\xe9\xE9", Backslash::doubled), R"(a\\xe9\xe9)");
    EXPECT_EQ(escaped_for_message("P03\\a\xE9.txt", Backslash::kept), R"(P03\a\xe9.txt)");
    EXPECT_EQ(escaped_for_table("a\\xe9\xE9"), R"(a\xe9\xe9)");
}

} // namespace
} // namespace dass42::test
