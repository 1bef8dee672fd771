#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <sys/stat.h>

#include "report/result_file.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using test::all_answers;
using test::entries;
using test::fixture;
using test::read_file;
using test::ScratchDir;
using test::write_file;

const Participant ann{"Ann", "Lee", "01/02/2015"};
const Responses ones = all_answers(1);
const ScaleScores fourteens{.depression = 14, .anxiety = 14, .stress = 14};

std::string rendered(const Participant& participant, const Responses& responses, const ScaleScores& scores)
{
    std::ostringstream out;
    write_result_file(out, participant, responses, scores);
    return out.str();
}

TEST(ResultFile, RecordsDetailsEveryAnswerTotalsAndLabels)
{
    EXPECT_EQ(rendered(ann, ones, fourteens), fixture("all_ones.dass42result.txt"));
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

TEST(ResultFile, SaveWritesTheRecordWithPlainCreateMode)
{
    const ScratchDir dir;
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        const mode_t previous = ::umask(mask);
        const std::error_code error = save_result_file(dir / "dass42result.txt", ann, ones, fourteens);
        ::umask(previous);
        ASSERT_FALSE(error) << error.message();

        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
        struct stat info {};
        ASSERT_EQ(::stat((dir / "dass42result.txt").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    }
}

TEST(ResultFile, SaveReplacesALongerFileWhole)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", std::string(10000, 'x'));
    ASSERT_FALSE(save_result_file(dir / "dass42result.txt", ann, ones, fourteens));
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
}

TEST(ResultFile, FailedSaveLeavesWhatWasThereAndNoTemporary)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "dass42result.txt");
    write_file(dir / "dass42result.txt" / "kept", "earlier");

    const std::error_code error = save_result_file(dir / "dass42result.txt", ann, ones, fourteens);

    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    EXPECT_EQ(read_file(dir / "dass42result.txt" / "kept"), "earlier");
}

TEST(ResultFile, SaveIntoAMissingDirectoryFails)
{
    const ScratchDir dir;
    EXPECT_EQ(save_result_file(dir / "absent" / "dass42result.txt", ann, ones, fourteens),
              std::errc::no_such_file_or_directory);
    EXPECT_TRUE(entries(dir.path).empty());
}

} // namespace
} // namespace dass42
