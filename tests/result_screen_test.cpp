#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/result_screen.hpp"

namespace dass42 {
namespace {

std::string screen(const Participant& participant, const ScaleScores& scores)
{
    std::ostringstream out;
    print_result_screen(out, participant, scores);
    return out.str();
}

TEST(ResultScreen, ShowsTotalsThenLabelsInReportOrder)
{
    EXPECT_EQ(screen({"Ann", "Lee", "01/02/2015"}, {.depression = 14, .anxiety = 14, .stress = 14}),
              "\n Hello \tAnn\t Your test results are as follows:\n\n"
              " Your Depression scale result is 14\n\n"
              " Your Stress scale result is 14\n\n"
              " Your Anxiety scale result is 14\n\n"
              "The above scores have identified you experience\n"
              "\n\n Moderate DEPRESSION\n"
              "\n\n Mild STRESS\n"
              "\n\n Moderate ANXIETY\n"
              "\nThank you for completing the DASS-42 V3\n\n");
}

TEST(ResultScreen, ExtremelySevereAnxietyAddsTwoEmptyLinesBeforeTheThanks)
{
    EXPECT_EQ(screen({"Bo", "", ""}, {.depression = 27, .anxiety = 20, .stress = 0}),
              "\n Hello \tBo\t Your test results are as follows:\n\n"
              " Your Depression scale result is 27\n\n"
              " Your Stress scale result is 0\n\n"
              " Your Anxiety scale result is 20\n\n"
              "The above scores have identified you experience\n"
              "\n\n Extremely Severe DEPRESSION\n"
              "\n\n Normal - NO STRESS\n"
              "\n\n Extremely Severe ANXIETY\n\n\n"
              "\nThank you for completing the DASS-42 V3\n\n");
}

TEST(ResultScreen, EmptyFirstNameLeavesNothingBetweenTheTabs)
{
    const std::string text = screen({}, {.depression = 0, .anxiety = 0, .stress = 0});
    EXPECT_TRUE(text.starts_with("\n Hello \t\t Your test results are as follows:\n\n")) << text;
}

TEST(ResultScreen, ShowsNeitherLastNameNorDate)
{
    const std::string text = screen({"Ann", "Lee", "01/02/2015"}, {.depression = 40, .anxiety = 8, .stress = 30});
    EXPECT_EQ(text.find("Lee"), std::string::npos);
    EXPECT_EQ(text.find("2015"), std::string::npos);
    EXPECT_NE(text.find("\n\n Extremely Severe DEPRESSION\n\n\n Severe STRESS\n\n\n Mild ANXIETY\n\nThank"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace dass42
