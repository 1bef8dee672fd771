#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/result_file.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using test::all_answers;

const Participant ann{"Ann", "Lee", "01/02/2015"};
const Responses ones = all_answers(1);
const ScaleScores fourteens{.depression = 14, .anxiety = 14, .stress = 14};

std::string rendered(const Participant& participant, const Responses& responses, const ScaleScores& scores)
{
    std::ostringstream out;
    write_result_file(out, participant, responses, scores);
    return out.str();
}

TEST(ResultFile, EmptyDetailsGiveALineOfTwoTabs)
{
    EXPECT_TRUE(rendered({}, ones, fourteens).starts_with("\t\t\n \n Q1: "));
}

TEST(ResultFile, AnswersAreWrittenAsStored)
{
    Responses responses;
    answer(responses, 1) = 7;
    answer(responses, 2) = -1;
    const std::string text = rendered(ann, responses, {});
    EXPECT_NE(text.find(" \n Q1: I found myself getting upset by quite trival things\t7\n"), std::string::npos);
    EXPECT_NE(text.find(" \n Q2: I was aware of dryness of my mouth\t-1\n"), std::string::npos);
}

TEST(ResultFile, ExtremelySevereAnxietyIsFollowedByFourEmptyLinesAndTheClosing)
{
    const std::string text = rendered(ann, ones, {.depression = 0, .anxiety = 42, .stress = 0});
    EXPECT_TRUE(text.ends_with("\n\t Anxiety Diagnosis: Extremely Severe ANXIETY\n\n\n"
                               "\n\nThank you for completing the DASS-42  v3"));
}

} // namespace
} // namespace dass42
