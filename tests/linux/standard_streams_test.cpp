// The programs started with a standard stream closed, as a cron job or a
// service may start them: no file they open takes the stream's place.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <unistd.h>

#include "run_program.hpp"
#include "support.hpp"
#include "tabulate_support.hpp"

namespace dass42::test {
namespace {

struct ClosedCase {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<int> closed;
    int status;
    std::string err;
    std::vector<std::string> left; // what the directory holds after the run, sorted
    std::string table{};           // study.csv's content, where it is left
    std::string out{};             // the start of standard output
};

TEST(StandardStreams, AClosedStreamIsTakenByNoFileTheProgramOpens)
{
    const std::string table = header + "ones.txt" + ones_row;
    const auto cases = std::to_array<ClosedCase>({
        // Its messages would have gone into the table that replaced the
        // earlier one.
        {"dass42-csv -o, standard error closed",
         DASS42_CSV_PROGRAM,
         {"-o", "study.csv", "ones.txt", "missing.txt"},
         {STDERR_FILENO},
         1,
         "",
         {"ones.txt", "study.csv"},
         table},
        // It would have read its own table.
        {"dass42-csv -o -, standard input closed",
         DASS42_CSV_PROGRAM,
         {"-o", "study.csv", "-"},
         {STDIN_FILENO},
         1,
         "dass42-csv: -: empty\ndass42-csv: no file made a row; no table was written to study.csv\n",
         {"ones.txt"}},
        {"dass42-csv, standard output closed",
         DASS42_CSV_PROGRAM,
         {"ones.txt"},
         {STDOUT_FILENO},
         1,
         "dass42-csv: could not write to standard output: Bad file descriptor\n",
         {"ones.txt"}},
        {"dass42, standard input closed",
         DASS42_PROGRAM,
         {},
         {STDIN_FILENO},
         1,
         "dass42: questionnaire not completed: input ended before question 1 was answered; nothing was saved\n",
         {"ones.txt"},
         "",
         "Hello how are you? \n"},
        {"dass42, standard output closed",
         DASS42_PROGRAM,
         {},
         {STDOUT_FILENO},
         1,
         "dass42: could not write to standard output: Bad file descriptor\n",
         {"dass42result.txt", "ones.txt"}},
    });
    for (const ClosedCase& c : cases) {
        const ScratchDir dir;
        save_record(dir.path, "ones.txt", fixture("all_ones.in"));
        const Finished finished = run_program(dir.path, fixture("all_ones.in"),
                                              {.program = c.program, .arguments = c.arguments, .closed = c.closed});
        EXPECT_EQ(finished.status, c.status) << c.name;
        EXPECT_EQ(finished.err, c.err) << c.name;
        EXPECT_TRUE(finished.out.starts_with(c.out)) << c.name;
        EXPECT_EQ(entries(dir.path), c.left) << c.name;
        if (!c.table.empty()) {
            EXPECT_EQ(read_file(dir / "study.csv"), c.table) << c.name;
        }
        if (c.program == DASS42_PROGRAM && c.status == 1 && !c.closed.empty() && c.closed.front() == STDOUT_FILENO) {
            EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt")) << c.name;
        }
    }
}

} // namespace
} // namespace dass42::test
