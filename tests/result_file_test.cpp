/*
 * Renders a result file in memory and saves one on disk, comparing both with the exact text
 * expected. The rendering tests pass answers and totals separately, so the two need not agree;
 * each test picks whatever brings out the text it looks for. The save test runs the whole save
 * again and again, allowing one more allocation each time, and looks at the folder after each run.
 */
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>

#include "app/save_result.hpp"
#include "failing_allocations.hpp"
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
    // The text sought starts at the blank line before the question and ends at the line's end, so
    // 7 and -1 must stand there whole, neither clamped to 0 to 3 nor dropped.
    EXPECT_NE(text.find(" \n Q1: I found myself getting upset by quite trival things\t7\n"), std::string::npos);
    EXPECT_NE(text.find(" \n Q2: I was aware of dryness of my mouth\t-1\n"), std::string::npos);
}

TEST(ResultFile, ExtremelySevereAnxietyIsFollowedByFourEmptyLinesAndTheClosing)
{
    const std::string text = rendered(ann, ones, {.depression = 0, .anxiety = 42, .stress = 0});
    // Five line ends follow the label: the first ends its own line, the other four are the empty
    // lines. Nothing may follow the thanks, not even a line end.
    EXPECT_TRUE(text.ends_with("\n\t Anxiety Diagnosis: Extremely Severe ANXIETY\n\n\n"
                               "\n\nThank you for completing the DASS-42  v3"));
}

// Memory running short at any point of a save, the record's rendering
// included, leaves the earlier file as it was and nothing beside it: a
// record cut short is never saved. Each allocation in turn is made to
// fail, until the save makes no more than it is allowed.
TEST(ResultFile, RunningOutOfMemoryDuringTheSaveKeepsTheEarlierFile)
{
    const test::ScratchDir dir;
    const std::filesystem::path result = dir / "dass42result.txt";
    test::write_file(result, "earlier results");
    for (std::size_t allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 10000U) << "the save never completed";
        bool ran_out = false;
        bool failed = false;
        try {
            // The guard lives only inside the try block, so it is gone before the handler and the
            // checks below, which allocate strings themselves.
            const test::FailingAllocations failing(allowed);
            const Replacement save = save_result_file(result, ann, ones, fourteens);
            failed = test::FailingAllocations::failed();
            EXPECT_TRUE(save.in_place && !save.error) << save.error.message();
        } catch (const std::bad_alloc&) {
            ran_out = true;
        }
        if (!ran_out && !failed) {
            EXPECT_EQ(test::read_file(result), test::fixture("all_ones.dass42result.txt"));
            break;
        }
        // A failed allocation must surface as bad_alloc. If the save swallowed it, failed would be
        // true with ran_out false, and this reports it. With 0 allowed it is allocation 1 that
        // fails, hence the + 1.
        EXPECT_TRUE(ran_out) << "allocation " << allowed + 1 << " failed unnoticed";
        EXPECT_EQ(test::read_file(result), "earlier results") << "allocation " << allowed + 1 << " failed";
        EXPECT_EQ(test::entries(dir.path), std::vector<std::string>{"dass42result.txt"}) << allowed;
    }
}

} // namespace
} // namespace dass42
