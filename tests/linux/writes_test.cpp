// How the programs write: each message line in one write, so that no
// other process's output lands inside it, and the screen in few writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.hpp"
#include "traced.hpp"

namespace dass42::test {
namespace {

// The writes strace recorded to descriptor fd.
std::size_t writes_to(const std::filesystem::path& directory, int fd)
{
    const std::vector<std::string> calls = recorded_calls(directory);
    const std::string call = "write(" + std::to_string(fd) + ",";
    return static_cast<std::size_t>(
        std::ranges::count_if(calls, [&](const std::string& line) { return line.starts_with(call); }));
}

TEST(Writes, EachMessageLineIsOneWrite)
{
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to count the writes";
    }
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string err;
    };
    const auto cases = std::to_array<Case>({
        {DASS42_PROGRAM, {"-x"}, "dass42: unexpected argument '-x'\nTry 'dass42 --help' for more information.\n"},
        {DASS42_CSV_PROGRAM,
         {"one.txt", "two.txt"},
         "dass42-csv: one.txt: No such file or directory\ndass42-csv: two.txt: No such file or directory\n"},
    });
    for (const Case& c : cases) {
        const ScratchDir dir;
        Traced traced(dir.path,
                      {.options = {"trace=write"}, .recorded = true, .program = c.program, .arguments = c.arguments});
        ASSERT_TRUE(traced.wait());
        EXPECT_EQ(read_file(dir / "err"), c.err);
        EXPECT_EQ(writes_to(dir.path, 2), 2U) << c.program;
    }
}

// The screen is written when the program waits for an answer (three
// details, 42 statements and the ENTER that ends the run) or has shown a
// severity label (three), and otherwise only as a page of it fills or at
// the end; --help in one write.
TEST(Writes, TheScreenIsWrittenAWaitOrAPageAtATime)
{
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to count the writes";
    }
    const std::size_t page = 4096;
    {
        const ScratchDir dir;
        Traced traced(dir.path, {.options = {"trace=write"}, .recorded = true});
        ASSERT_TRUE(ended(traced.wait(), 0, 0));
        const std::size_t screen = read_file(dir / "screen").size();
        EXPECT_LE(writes_to(dir.path, 1), 3 + 42 + 1 + 3 + (screen + page - 1) / page);
    }
    const ScratchDir dir;
    Traced traced(dir.path, {.options = {"trace=write"}, .recorded = true, .arguments = {"--help"}});
    ASSERT_TRUE(ended(traced.wait(), 0, 0));
    EXPECT_GT(read_file(dir / "screen").size(), 256U);
    EXPECT_EQ(writes_to(dir.path, 1), 1U);
}

} // namespace
} // namespace dass42::test
