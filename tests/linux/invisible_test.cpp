// What a message shows of characters that would be invisible, checked
// against Unicode's own list.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "characters/characters.hpp"

namespace dass42::test {
namespace {

// Unicode's list, as Debian's unicode-data installs it.
constexpr const char* properties = "/usr/share/unicode/DerivedCoreProperties.txt";

// The code points the file gives Default_Ignorable_Code_Point.
std::vector<bool> listed_default_ignorable(std::ifstream& file)
{
    std::vector<bool> listed(0x110000, false);
    for (std::string line; std::getline(file, line);) {
        const std::size_t property = line.find("; Default_Ignorable_Code_Point");
        if (line.starts_with('#') || property == std::string::npos) {
            continue;
        }
        const std::string range = line.substr(0, line.find(' '));
        const std::size_t dots = range.find("..");
        const unsigned long first = std::stoul(range.substr(0, dots), nullptr, 16);
        const unsigned long last = dots == std::string::npos ? first : std::stoul(range.substr(dots + 2), nullptr, 16);
        for (unsigned long point = first; point <= last; ++point) {
            listed[point] = true;
        }
    }
    return listed;
}

TEST(Invisible, TheListIsUnicodes)
{
    std::ifstream file(properties);
    if (!file) {
        GTEST_SKIP() << "needs " << properties << " (Debian's unicode-data)";
    }
    std::string version;
    std::getline(file, version);
    EXPECT_EQ(version, "# DerivedCoreProperties-15.0.0.txt") << "the table in characters/ names its version";
    const std::vector<bool> listed = listed_default_ignorable(file);
    std::size_t differing = 0;
    for (char32_t point = 0; point < listed.size(); ++point) {
        if (is_default_ignorable(point) != listed[point] && ++differing <= 10) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned long>(point)
                          << (listed[point] ? " missing" : " extra");
        }
    }
    EXPECT_EQ(differing, 0U);
}

// A message shows each byte of an invisible character, like a control's;
// a table cell keeps it, as the participant typed it.
TEST(Invisible, AMessageShowsWhatWouldBeInvisible)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    for (const Case& c : {
             Case{"--help\xE2\x80\x8B", R"(--help\xe2\x80\x8b)"}, // zero-width space
             Case{"a\xE2\x81\xA0"
                  "b",
                  R"(a\xe2\x81\xa0b)"},                            // word joiner
             Case{"\xEF\xBB\xBFname", R"(\xef\xbb\xbfname)"},      // byte-order mark
             Case{"soft\xC2\xADhyphen", R"(soft\xc2\xadhyphen)"},  // soft hyphen
             Case{"x\xF3\xA0\x80\x81", R"(x\xf3\xa0\x80\x81)"},    // language tag
             Case{"\xEF\xB8\x8F", R"(\xef\xb8\x8f)"},              // variation selector-16
             Case{"\xE2\x80\x8F", R"(\xe2\x80\x8f)"},              // right-to-left mark
             Case{"\xD8\x9C", R"(\xd8\x9c)"},                      // Arabic letter mark
             Case{"\xC2\xAC\xE2\x80\x8A", "\xC2\xAC\xE2\x80\x8A"}, // a sign and a hair space: seen
         }) {
        EXPECT_EQ(escaped_for_message(c.text, Backslash::doubled), c.shown) << c.shown;
    }
    EXPECT_EQ(escaped_for_table("--help\xE2\x80\x8B"), "--help\xE2\x80\x8B");
}

} // namespace
} // namespace dass42::test
