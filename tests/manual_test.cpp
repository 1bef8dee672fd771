#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>

#include "instrument/scoring.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

struct Range {
    std::int32_t low;
    std::int32_t high;
    std::string band;
};

// The ranges the manual page lists under a subscale's heading, each a
// ".TP" entry of "LOW to HIGH" followed by the band's name.
std::vector<Range> documented_ranges(const std::string& page, const std::string& heading)
{
    std::istringstream lines(page.substr(page.find(".SS " + heading + "\n")));
    std::vector<Range> ranges;
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.starts_with(".SS") && !line.starts_with(".SH")) {
        if (!line.starts_with(".TP")) {
            continue;
        }
        Range range;
        std::string to;
        std::getline(lines, line);
        std::istringstream(line) >> range.low >> to >> range.high;
        std::getline(lines, range.band);
        ranges.push_back(range);
    }
    return ranges;
}

TEST(Manual, BandTablesAreTheOnesTheProgramApplies)
{
    const std::string page = test::read_file(std::filesystem::path(DASS42_SOURCE_DIR) / "man" / "dass42.1");
    const std::map<std::string, SeverityBand> bands{{"Normal", SeverityBand::Normal},
                                                    {"Mild", SeverityBand::Mild},
                                                    {"Moderate", SeverityBand::Moderate},
                                                    {"Severe", SeverityBand::Severe},
                                                    {"Extremely severe", SeverityBand::ExtremelySevere}};
    for (const Subscale subscale : report_order) {
        const std::vector<Range> ranges = documented_ranges(page, std::string(scale_name(subscale)));
        ASSERT_EQ(ranges.size(), 5U) << scale_name(subscale);
        std::int32_t next = 0;
        for (const Range& range : ranges) {
            EXPECT_EQ(range.low, next) << scale_name(subscale) << " " << range.band;
            ASSERT_TRUE(bands.contains(range.band)) << range.band;
            EXPECT_EQ(classify_severity(subscale, range.low), bands.at(range.band)) << scale_name(subscale);
            EXPECT_EQ(classify_severity(subscale, range.high), bands.at(range.band)) << scale_name(subscale);
            next = range.high + 1;
        }
        EXPECT_EQ(next, 43) << "the ranges of " << scale_name(subscale) << " end at the highest total, 42";
    }
}

// The study the README and the manual page show writes its table with
// -o, private like the files it comes from; a redirection would leave it
// readable by every account under the usual umask.
TEST(Manual, StudyExamplesWriteThePrivateTable)
{
    struct Document {
        std::string path;
        std::string command;
    };
    for (const Document& d : {Document{"README.md", "dass42-csv -o study.csv study/*/dass42result.txt"},
                              Document{"man/dass42-csv.1", R"(dass42\-csv \-o study.csv study/*/dass42result.txt)"}}) {
        const std::string text = test::read_file(std::filesystem::path(DASS42_SOURCE_DIR) / d.path);
        EXPECT_NE(text.find(d.command), std::string::npos) << d.path;
        EXPECT_EQ(text.find("> study.csv"), std::string::npos) << d.path;
    }
}

} // namespace
} // namespace dass42
