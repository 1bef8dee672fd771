#include <gtest/gtest.h>

#include <array>
#include <string>

#include "instrument/item_bank.hpp"

namespace dass42 {
namespace {

// The DASS-42 scoring key as published, written out independently of the
// item table it must agree with. Together the three lists hold every item
// exactly once.
TEST(ItemBank, SubscaleKeyIsTheDass42Key)
{
    EXPECT_EQ(subscale_items(Subscale::Depression), (std::array{3, 5, 10, 13, 16, 17, 21, 24, 26, 31, 34, 37, 38, 42}));
    EXPECT_EQ(subscale_items(Subscale::Anxiety), (std::array{2, 4, 7, 9, 15, 19, 20, 23, 25, 28, 30, 36, 40, 41}));
    EXPECT_EQ(subscale_items(Subscale::Stress), (std::array{1, 6, 8, 11, 12, 14, 18, 22, 27, 29, 32, 33, 35, 39}));
}

struct Framing {
    int number;
    std::string console;
    std::string file_head;
};

// Item 1 alone opens without a line end on the console; the texts of
// items 3, 16 and 36 keep their trailing blank; numbers have no padding.
const auto framings = std::to_array<Framing>({
    {1, " Q1: I found myself getting upset by quite trival things\n",
     " \n Q1: I found myself getting upset by quite trival things\t"},
    {2, " \n Q2: I was aware of dryness of my mouth\n", " \n Q2: I was aware of dryness of my mouth\t"},
    {3, " \n Q3: I couldn't seem to experience any positive feeling at all \n",
     " \n Q3: I couldn't seem to experience any positive feeling at all \t"},
    {9, " \n Q9: I found myself in situations that made me so anxious I was most relieved when they ended\n",
     " \n Q9: I found myself in situations that made me so anxious I was most relieved when they ended\t"},
    {10, " \n Q10: I felt that I had nothing to look forward to\n",
     " \n Q10: I felt that I had nothing to look forward to\t"},
    {16, " \n Q16: I felt I had lost interest in just about everything \n",
     " \n Q16: I felt I had lost interest in just about everything \t"},
    {19, " \n Q19: I perspired noticebly e.g hands sweaty in the absence of high temperatures or physical exertion\n",
     " \n Q19: I perspired noticebly e.g hands sweaty in the absence of high temperatures or physical exertion\t"},
    {36, " \n Q36: I felt terrified \n", " \n Q36: I felt terrified \t"},
    {42, " \n Q42: I found it difficult to work up the initiative to do things\n",
     " \n Q42: I found it difficult to work up the initiative to do things\t"},
});

TEST(ItemBank, ItemsAreFramedForConsoleAndFile)
{
    for (const Framing& expected : framings) {
        EXPECT_EQ(console_prompt(item(expected.number)), expected.console);
        EXPECT_EQ(file_line_head(item(expected.number)), expected.file_head);
    }
}

} // namespace
} // namespace dass42
