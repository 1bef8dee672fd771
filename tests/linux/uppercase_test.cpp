// The capitals names are compared by, checked against Unicode's own data.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "characters/characters.hpp"

namespace dass42::test {
namespace {

// Unicode's data, as Debian's unicode-data installs it.
constexpr const char* unicode_data = "/usr/share/unicode/UnicodeData.txt";

// Each code point's simple uppercase mapping, field 13 of its line; the
// code point itself where the field is empty.
std::vector<char32_t> listed_uppercase(std::ifstream& file)
{
    std::vector<char32_t> upper(0x110000);
    for (char32_t point = 0; point < upper.size(); ++point) {
        upper[point] = point;
    }
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, ';');) {
            fields.push_back(field);
        }
        constexpr std::size_t uppercase_field = 12;
        if (fields.size() > uppercase_field && !fields[uppercase_field].empty()) {
            upper[std::stoul(fields[0], nullptr, 16)] =
                static_cast<char32_t>(std::stoul(fields[uppercase_field], nullptr, 16));
        }
    }
    return upper;
}

TEST(Uppercase, TheMappingIsUnicodes)
{
    std::ifstream file(unicode_data);
    if (!file) {
        GTEST_SKIP() << "needs " << unicode_data << " (Debian's unicode-data)";
    }
    const std::vector<char32_t> listed = listed_uppercase(file);
    std::size_t differing = 0;
    for (char32_t point = 0; point < listed.size(); ++point) {
        if (simple_uppercase(point) != listed[point] && ++differing <= 10) {
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(point) << " maps to U+"
                          << static_cast<unsigned>(simple_uppercase(point)) << ", Unicode says U+"
                          << static_cast<unsigned>(listed[point]);
        }
    }
    EXPECT_EQ(differing, 0U) << "run characters/make-uppercase-table";
}

} // namespace
} // namespace dass42::test
