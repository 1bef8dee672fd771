// How the programs write: each message line in one write, so that no
// other process's output lands inside it, and the screen in few writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/syscall.h>

#include "run_program.hpp"
#include "support.hpp"
#include "tabulate_support.hpp"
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
        {DASS42_PROGRAM, {"-x"}, "dass42: invalid option -- 'x'\nTry 'dass42 --help' for more information.\n"},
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

// Output nobody could read is no success, for either program, whatever
// it was asked: standard output full, its reader gone (a failed write,
// not death by SIGPIPE), or an error only its close reports (a network
// file system's deferred write error). dass42 still saves complete
// answers.
TEST(Writes, UnwritableStandardOutputFailsEitherProgramWhateverItWasAsked)
{
    struct Program {
        std::string path;
        std::string name;
    };
    struct Where {
        Output output;
        bool close_fails;
        std::string reason;
    };
    const Refusal close_of_stdout{.syscall = SYS_close, .error = EIO, .argument = 0, .flags = 1, .exact = true};
    std::size_t skipped = 0;
    for (const Program& program : {Program{DASS42_PROGRAM, "dass42"}, Program{DASS42_CSV_PROGRAM, "dass42-csv"}}) {
        for (const std::vector<std::string>& request :
             {std::vector<std::string>{}, std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}}) {
            for (const Where& where :
                 {Where{Output::Full, false, "No space left on device"}, Where{Output::Closed, false, "Broken pipe"},
                  Where{Output::Pipe, true, "Input/output error"}}) {
                if (where.close_fails && !filters_work()) {
                    ++skipped;
                    continue;
                }
                const ScratchDir dir;
                save_record(dir.path, "ones.txt", fixture("all_ones.in"));
                std::vector<std::string> arguments = request;
                if (request.empty() && program.name == "dass42-csv") {
                    arguments.emplace_back("ones.txt");
                }
                const std::string name =
                    program.name + " " + (request.empty() ? "run" : request.front()) + ", " + where.reason;
                const Finished finished = run_program(
                    dir.path, fixture("all_ones.in"),
                    {.program = program.path,
                     .output = where.output,
                     .arguments = arguments,
                     .refused = where.close_fails ? std::vector<Refusal>{close_of_stdout} : std::vector<Refusal>{}});
                EXPECT_EQ(finished.signal, 0) << name;
                EXPECT_EQ(finished.status, 1) << name;
                EXPECT_EQ(finished.err, program.name + ": could not write to standard output: " + where.reason + "\n")
                    << name;
                if (request.empty() && program.name == "dass42") {
                    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt")) << name;
                }
                if (where.close_fails && request.empty() && program.name == "dass42") {
                    EXPECT_EQ(finished.out, fixture("all_ones.stdout")) << name;
                }
            }
        }
    }
    if (skipped > 0) {
        GTEST_SKIP() << skipped << " cases need a seccomp filter, to make the close fail; this system installs none";
    }
}

} // namespace
} // namespace dass42::test
