/*
 * Prints the result screen into a string and compares it with the text expected. A table of totals
 * and label lines drives the main test, which builds the whole screen around each row, so a
 * changed space or line end anywhere fails it. The other tests look at what the participant's
 * details add to the screen: the first name between two tabs, and nothing of the last name or
 * date.
 */
#include <gtest/gtest.h>

#include <array>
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

// One row of the table. The totals are given in the order depression, anxiety, stress, but the
// labels run depression, stress, anxiety, as the screen prints them. A row of 14, 14, 14 therefore
// reads Moderate, Mild, Moderate: 14 is above 12 for depression and above 9 for anxiety, but not
// above 17 for stress.
struct Screen {
    ScaleScores scores;
    std::string labels; // the three label lines, as the screen shows them
};

// A screen for each end of each band, so that every label of every
// subscale is seen, at every bound, in report order after the totals;
// extremely severe anxiety's label brings two empty lines of its own
// before the thanks. Bounds: depression 9, 12, 19, 26; anxiety 6, 9, 14,
// 19; stress 13, 17, 25, 33.
const auto screens = std::to_array<Screen>({
    {{.depression = 0, .anxiety = 0, .stress = 0},
     "\n\n Normal - NO DEPRESSION\n\n\n Normal - NO STRESS\n\n\n Normal - NO ANXIETY\n"},
    {{.depression = 9, .anxiety = 6, .stress = 13},
     "\n\n Normal - NO DEPRESSION\n\n\n Normal - NO STRESS\n\n\n Normal - NO ANXIETY\n"},
    {{.depression = 10, .anxiety = 7, .stress = 14}, "\n\n Mild DEPRESSION\n\n\n Mild STRESS\n\n\n Mild ANXIETY\n"},
    {{.depression = 12, .anxiety = 9, .stress = 17}, "\n\n Mild DEPRESSION\n\n\n Mild STRESS\n\n\n Mild ANXIETY\n"},
    {{.depression = 13, .anxiety = 10, .stress = 18},
     "\n\n Moderate DEPRESSION\n\n\n Moderate STRESS\n\n\n Moderate ANXIETY\n"},
    {{.depression = 14, .anxiety = 14, .stress = 14},
     "\n\n Moderate DEPRESSION\n\n\n Mild STRESS\n\n\n Moderate ANXIETY\n"},
    {{.depression = 19, .anxiety = 14, .stress = 25},
     "\n\n Moderate DEPRESSION\n\n\n Moderate STRESS\n\n\n Moderate ANXIETY\n"},
    {{.depression = 20, .anxiety = 15, .stress = 26},
     "\n\n Severe DEPRESSION\n\n\n Severe STRESS\n\n\n Severe ANXIETY\n"},
    {{.depression = 26, .anxiety = 19, .stress = 33},
     "\n\n Severe DEPRESSION\n\n\n Severe STRESS\n\n\n Severe ANXIETY\n"},
    {{.depression = 27, .anxiety = 20, .stress = 34},
     "\n\n Extremely Severe DEPRESSION\n\n\n Extremely Severe STRESS\n\n\n Extremely Severe ANXIETY\n\n\n"},
    {{.depression = 42, .anxiety = 42, .stress = 42},
     "\n\n Extremely Severe DEPRESSION\n\n\n Extremely Severe STRESS\n\n\n Extremely Severe ANXIETY\n\n\n"},
});

TEST(ResultScreen, ShowsTotalsThenOneLabelPerSubscaleInReportOrder)
{
    for (const Screen& expected : screens) {
        const ScaleScores& totals = expected.scores;
        // Names the row in any failure below, since all rows share one expectation.
        SCOPED_TRACE(testing::Message() << "depression " << totals.depression << ", anxiety " << totals.anxiety
                                        << ", stress " << totals.stress);
        // The labels bring their own leading empty lines and final line end, so only one more line
        // end is added before the thanks. In the rows with anxiety 20 and 42 the two further empty
        // lines are part of the labels, and the text around them stays the same.
        EXPECT_EQ(screen({"Ann", "Lee", "01/02/2015"}, totals),
                  "\n Hello \tAnn\t Your test results are as follows:\n\n"
                  " Your Depression scale result is " +
                      std::to_string(totals.depression) +
                      "\n\n"
                      " Your Stress scale result is " +
                      std::to_string(totals.stress) +
                      "\n\n"
                      " Your Anxiety scale result is " +
                      std::to_string(totals.anxiety) +
                      "\n\n"
                      "The above scores have identified you experience\n" +
                      expected.labels + "\nThank you for completing the DASS-42 V3\n\n");
    }
}

TEST(ResultScreen, EmptyFirstNameLeavesNothingBetweenTheTabs)
{
    // All three details are empty here, yet both tabs must still be printed.
    const std::string text = screen({}, {.depression = 0, .anxiety = 0, .stress = 0});
    EXPECT_TRUE(text.starts_with("\n Hello \t\t Your test results are as follows:\n\n")) << text;
}

TEST(ResultScreen, ShowsNeitherLastNameNorDate)
{
    const std::string text = screen({"Ann", "Lee", "01/02/2015"}, {.depression = 40, .anxiety = 8, .stress = 30});
    // The totals 40, 8 and 30 cannot spell 2015, so finding it would mean the date was printed.
    EXPECT_EQ(text.find("Lee"), std::string::npos);
    EXPECT_EQ(text.find("2015"), std::string::npos);
    // Depression 40 is above 26, stress 30 lies in 26 to 33 and anxiety 8 in 7 to 9. Ending the
    // search text at the thanks also shows that Mild anxiety brings no extra empty lines.
    EXPECT_NE(text.find("\n\n Extremely Severe DEPRESSION\n\n\n Severe STRESS\n\n\n Mild ANXIETY\n\nThank"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace dass42
