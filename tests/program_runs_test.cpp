// dass42 as a participant's run sees it, the same on every system: what
// it prints and saves, and how it ends.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"

namespace dass42::test {
namespace {

std::string ones_on_one_line()
{
    std::string line = "Ann Lee 01/02/2015";
    for (int i = 0; i < 42; ++i) {
        line += " 1";
    }
    return line + "\n";
}

// An answer file as another system saves it: line ends of CR LF, and tabs
// where the blanks were.
std::string crlf_and_tabs(const std::string& input)
{
    std::string converted;
    for (const char c : input) {
        if (c == '\n') {
            converted += "\r\n";
        } else {
            converted += c == ' ' ? '\t' : c;
        }
    }
    return converted;
}

struct CompleteRun {
    std::string name;
    std::string input;
    std::string expected_out;
    std::string expected_file;
};

TEST(Program, CompleteRunsPrintAndSaveExactly)
{
    const auto runs = std::to_array<CompleteRun>({
        {"all answers 1", fixture("all_ones.in"), fixture("all_ones.stdout"), fixture("all_ones.dass42result.txt")},
        {"mixed, extremely severe anxiety", fixture("mixed.in"), fixture("mixed.stdout"),
         fixture("mixed.dass42result.txt")},
        {"everything on one line", ones_on_one_line(), fixture("all_ones.stdout"),
         fixture("all_ones.dass42result.txt")},
        {"lines ended by CR LF, answers separated by tabs", crlf_and_tabs(fixture("mixed.in")), fixture("mixed.stdout"),
         fixture("mixed.dass42result.txt")},
    });
    for (const CompleteRun& run : runs) {
        const ScratchDir dir;
        const Finished finished = run_program(dir.path, run.input);
        EXPECT_EQ(finished.status, 0) << run.name;
        EXPECT_EQ(finished.out, run.expected_out) << run.name;
        EXPECT_EQ(finished.err, "") << run.name;
        EXPECT_EQ(read_file(dir / "dass42result.txt"), run.expected_file) << run.name;
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"}) << run.name;
    }
}

TEST(Program, InputEndingEarlyFailsAndKeepsTheEarlierFile)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    const Finished finished = run_program(dir.path, "Ann Lee 01/02/2015\n1 2 3\n");

    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err, "dass42: questionnaire not completed: input ended before question 4 was answered; "
                            "nothing was saved\n");
    EXPECT_EQ(finished.out.find("Your test results"), std::string::npos);
    EXPECT_EQ(finished.out.find("Please press ENTER"), std::string::npos);
    EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

// Input that ends inside a refused word: the refusal and the prompt asked
// again reach standard output before standard error says why the run
// stopped, as a terminal that shows both must show them.
TEST(Program, PromptsWrittenBeforeInputEndedComeBeforeTheReport)
{
    const ScratchDir dir;
    const Finished finished = run_program(dir.path, "Ann Lee 01/02/2015 1 2 x", {.error_into_output = true});
    EXPECT_EQ(finished.status, 1);
    const std::string q3 = " \n Q3: I couldn't seem to experience any positive feeling at all \n";
    EXPECT_TRUE(finished.out.ends_with(q3 + rating_refused + q3 +
                                       "dass42: questionnaire not completed: input ended before question 3 was "
                                       "answered; nothing was saved\n"))
        << finished.out;
}

TEST(Program, SecondRunOverwritesTheFirst)
{
    const ScratchDir dir;
    ASSERT_EQ(run_program(dir.path, fixture("mixed.in")).status, 0);
    ASSERT_EQ(read_file(dir / "dass42result.txt"), fixture("mixed.dass42result.txt"));
    ASSERT_EQ(run_program(dir.path, fixture("all_ones.in")).status, 0);
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
}

// The exit statuses a program's usage lists, a line "  N  ..." each
// under "Exit status:".
std::set<int> statuses_in_usage(const std::string& usage)
{
    std::set<int> statuses;
    std::istringstream lines(usage.substr(usage.find("Exit status:")));
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 3 && line.starts_with("  ") && std::isdigit(static_cast<unsigned char>(line[2])) != 0 &&
            line.substr(3, 2) == "  ") {
            statuses.insert(line[2] - '0');
        }
    }
    return statuses;
}

// The exit statuses its manual page lists under EXIT STATUS, a ".B N"
// after each ".TP".
std::set<int> statuses_in_manual(const std::string& page)
{
    std::set<int> statuses;
    const std::size_t start = page.find(".SH EXIT STATUS\n");
    std::istringstream lines(page.substr(start, page.find("\n.SH ", start + 1) - start));
    bool tagged = false;
    for (std::string line; std::getline(lines, line);) {
        if (tagged && line.size() == 4 && line.starts_with(".B ") &&
            std::isdigit(static_cast<unsigned char>(line[3])) != 0) {
            statuses.insert(line[3] - '0');
        }
        tagged = line == ".TP";
    }
    return statuses;
}

// The usage each program prints and its manual page promise the same exit
// statuses: 0, 1 and 2, each said in both.
TEST(Program, UsageAndManualPromiseTheSameExitStatuses)
{
    struct Program {
        std::string program;
        std::string page;
    };
    for (const Program& p : {Program{DASS42_PROGRAM, "dass42.1"}, Program{DASS42_CSV_PROGRAM, "dass42-csv.1"}}) {
        const ScratchDir dir;
        const Finished help = run_program(dir.path, "", {.program = p.program, .arguments = {"--help"}});
        ASSERT_EQ(help.status, 0) << p.page;
        const std::string page = read_file(std::filesystem::path(DASS42_SOURCE_DIR) / "man" / p.page);
        EXPECT_EQ(statuses_in_usage(help.out), (std::set<int>{0, 1, 2})) << p.page;
        EXPECT_EQ(statuses_in_manual(page), (std::set<int>{0, 1, 2})) << p.page;
    }
}

} // namespace
} // namespace dass42::test
