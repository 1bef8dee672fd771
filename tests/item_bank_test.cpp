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

} // namespace
} // namespace dass42
