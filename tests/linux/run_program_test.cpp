// The harness that runs the built programs, which must end every run it
// starts, however the program misbehaves.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "run_program.hpp"
#include "support.hpp"

namespace dass42::test {
namespace {

using namespace std::chrono_literals;

// A program that never ends but keeps printing is never quiet, yet is
// killed at its time limit.
TEST(RunProgram, ARunThatPrintsForeverIsKilledAtItsTimeLimit)
{
    if (emulated()) {
        GTEST_SKIP() << "the shell is the build machine's, not the emulated processor's";
    }
    const ScratchDir dir;
    const auto started = std::chrono::steady_clock::now();
    const Finished finished =
        run_program(dir.path, "",
                    {.program = "/bin/sh", .arguments = {"-c", "while :; do echo looping; done"}, .time_limit = 200ms});
    EXPECT_EQ(finished.signal, SIGKILL);
    EXPECT_TRUE(finished.out.starts_with("looping\n"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

} // namespace
} // namespace dass42::test
