// The folder the Windows launcher makes for each run: named for when it
// started, so that the folders sort as the runs happened.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "launcher/session_folder.hpp"

namespace dass42::test {
namespace {

TEST(SessionFolder, IsNamedForTheLocalDateAndTimeAndNumberedWhereTaken)
{
    struct Case {
        LocalClock started;
        int attempt;
        const char* name;
    };
    const auto cases = std::to_array<Case>({
        {{.year = 2026, .month = 12, .day = 17, .hour = 9, .minute = 5, .second = 3, .utc_offset_minutes = 0},
         1,
         "2026-12-17 09.05.03"},
        {{.year = 2026, .month = 1, .day = 2, .hour = 23, .minute = 59, .second = 59, .utc_offset_minutes = 0},
         1,
         "2026-01-02 23.59.59"},
        {{.year = 2026, .month = 12, .day = 17, .hour = 0, .minute = 0, .second = 0, .utc_offset_minutes = 0},
         2,
         "2026-12-17 00.00.00-2"},
        {{.year = 2026, .month = 12, .day = 17, .hour = 0, .minute = 0, .second = 0, .utc_offset_minutes = 0},
         10,
         "2026-12-17 00.00.00-10"},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(session_folder_name(c.started, c.attempt), c.name) << c.name;
    }
}

} // namespace
} // namespace dass42::test
