// Signals during the save, for both programs: dass42's result file and
// dass42-csv's -o table, report, follow-up list and SPSS file are
// replaced the same way, and a signal sent at
// any moment of it leaves the earlier file or the new one, whole, under
// its own name, and nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/system.hpp"
#include "support.hpp"
#include "tabulate/provenance.hpp"
#include "tabulate/record_check.hpp"
#include "tabulate/spss_file.hpp"
#include "tabulate/study_report.hpp"
#include "tabulate/summary.hpp"
#include "tabulate_support.hpp"
#include "traced.hpp"

namespace dass42::test {
namespace {

// A program's save as the tests run it: what it is started with, the
// file it replaces, and what it puts there.
struct Saver {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    std::string target;
    std::string (*saved)(const std::filesystem::path& directory); // what it saves there
    std::vector<std::string> inputs;                              // records in the directory for it to read
    std::string failed;                                           // how its message of a failed save starts
    std::string lost;                                             // how it ends, after the reason
    std::string (*shown)();                                       // what is on its screen once the save has begun
};

const auto savers = std::to_array<Saver>({
    {"dass42",
     DASS42_PROGRAM,
     {},
     "dass42result.txt",
     [](const std::filesystem::path& /*directory*/) { return fixture("all_ones.dass42result.txt"); },
     {},
     "dass42: could not save results to dass42result.txt: ",
     "; the results shown were not saved",
     // The whole result screen: a signal that waits for the save and then
     // ends the run must not take the results from the participant.
     [] {
         const std::string screen = fixture("all_ones.stdout");
         return screen.substr(0, screen.find("\nThank you for completing"));
     }},
    {"dass42_csv",
     DASS42_CSV_PROGRAM,
     {"-o", "study.csv", "ones.txt"},
     "study.csv",
     [](const std::filesystem::path& /*directory*/) { return header + "ones.txt" + ones_row; },
     {"ones.txt"},
     "dass42-csv: could not save the table to study.csv: ",
     "",
     [] { return std::string(); }},
    {"dass42_csv_report",
     DASS42_CSV_PROGRAM,
     {"--report=study.html", "ones.txt"},
     "study.html",
     // The page as the program makes it, made at the moment SOURCE_DATE_EPOCH
     // names (SetUp's): what is tested here is that the save leaves it
     // whole, not what it holds.
     [](const std::filesystem::path& directory) {
         StudyTally study;
         add_record(study, *check_record(fixture("all_ones.dass42result.txt")).record);
         StudyPeriod period;
         const Opened ones = open_to_read(directory / "ones.txt");
         count_in(period, "01/02/2015", modified_at(ones.file));
         static_cast<void>(close_file(ones.file));
         return study_report(study, {}, {}, provenance(0, "dass42-csv " DASS42_VERSION, 1, 0, period));
     },
     {"ones.txt"},
     "dass42-csv: could not save the report to study.html: ",
     "",
     // The table, on standard output as its rows were made.
     [] { return header + "ones.txt" + ones_row; }},
    // Nobody in the ones' record is followed up: the list is its header.
    {"dass42_csv_follow_up",
     DASS42_CSV_PROGRAM,
     {"--follow-up=follow-up.csv", "ones.txt"},
     "follow-up.csv",
     [](const std::filesystem::path& /*directory*/) { return header; },
     {"ones.txt"},
     "dass42-csv: could not save the follow-up list to follow-up.csv: ",
     "",
     [] { return header + "ones.txt" + ones_row; }},
    // Made at SetUp's moment, as the report is.
    {"dass42_csv_sav",
     DASS42_CSV_PROGRAM,
     {"--sav=study.sav", "ones.txt"},
     "study.sav",
     [](const std::filesystem::path& /*directory*/) {
         SpssCases cases;
         add_case(cases, "ones.txt", *check_record(fixture("all_ones.dass42result.txt")).record);
         return spss_file(cases, {.product = "dass42-csv " DASS42_VERSION, .made = local_clock(0)});
     },
     {"ones.txt"},
     "dass42-csv: could not save the SPSS file to study.sav: ",
     "",
     [] { return header + "ones.txt" + ones_row; }},
});

// What a test's name says of the saver it runs.
void PrintTo(const Saver& saver, std::ostream* out)
{
    *out << saver.name;
}

// What stands at the target's name after a traced run.
enum class Left { Earlier, New, Nothing };

struct SignalCase {
    int signal;
    std::string call; // the call the signal arrives at, as the program enters it
    int when;         // which of those calls: 1 the first
    bool earlier;     // whether an earlier file stands at the target
    Left left;
    // In the portable save, SIGKILL before the rename finds the temporary
    // named, and nothing can remove it.
    bool temporary_left_if_portable = false;
    Flavour flavour = Flavour::both;
};

class SaveUnderSignal : public testing::TestWithParam<Saver> {
protected:
    void SetUp() override
    {
        if (!strace_works()) {
            GTEST_SKIP() << "needs strace, and ptrace, to send a signal during the save";
        }
        // The report's moment of making, the same for every run.
        ::setenv("SOURCE_DATE_EPOCH", "0", 1);
    }

    void TearDown() override { ::unsetenv("SOURCE_DATE_EPOCH"); }

    // A scratch directory with what the saver reads, and an earlier file
    // at its target where asked for.
    [[nodiscard]] static std::vector<std::string> prepare(const ScratchDir& dir, bool earlier)
    {
        std::vector<std::string> names{"err", "screen"};
        for (const std::string& input : GetParam().inputs) {
            save_record(dir.path, input, fixture("all_ones.in"));
            names.push_back(input);
        }
        if (earlier) {
            write_file(dir / GetParam().target, "earlier file");
        }
        return names;
    }

    [[nodiscard]] static Trace trace(std::vector<std::string> options, bool recorded = false)
    {
        return {.options = std::move(options),
                .recorded = recorded,
                .program = GetParam().program,
                .arguments = GetParam().arguments};
    }
};

// Every signal that can be held waits while the file is named and
// flushed: those a closed terminal (SIGHUP), Ctrl-C (SIGINT), Ctrl-
// backslash (SIGQUIT) and a shutdown (SIGTERM) send, and the two real-time signals
// the C library keeps for its threads (32 and 33) included. The save
// completes, and then the signal takes effect. SIGKILL cannot be held: it
// ends the run at once, leaving the earlier file, or nothing on a first
// save, while the new file has no name yet, and the new one once it has
// been renamed.
TEST_P(SaveUnderSignal, LeavesTheEarlierFileOrTheNewOneWholeAndNothingElse)
{
    const auto cases = std::to_array<SignalCase>({
        {SIGHUP, "fsync", 1, true, Left::New},
        {SIGINT, "fsync", 1, true, Left::New},
        {SIGQUIT, "fsync", 1, true, Left::New},
        {SIGTERM, "fsync", 1, true, Left::New},
        {SIGUSR1, "fsync", 1, true, Left::New},
        {SIGALRM, "fsync", 1, true, Left::New},
        {32, "fsync", 1, true, Left::New},
        {33, "fsync", 1, true, Left::New},
        {SIGKILL, "fsync", 1, true, Left::Earlier, true},
        {SIGKILL, "fsync", 1, false, Left::Nothing, true},
        // The unnamed file's temporary name, given just before the rename.
        {SIGTERM, "linkat", 1, true, Left::New, false, Flavour::unnamed_file},
        {SIGHUP, "?rename,renameat,renameat2", 1, true, Left::New},
        {SIGTERM, "fsync", 2, true, Left::New},
        {SIGKILL, "fsync", 2, true, Left::New},
        {SIGKILL, "fsync", 2, false, Left::New},
    });
    const Saver& saver = GetParam();
    for (const SignalCase& c : cases) {
        if (!runs_here(c.flavour)) {
            continue;
        }
        const std::string name = "signal " + std::to_string(c.signal) + " at " + c.call + " " + std::to_string(c.when) +
                                 (c.earlier ? "" : ", first save");
        const ScratchDir dir;
        std::vector<std::string> expected = prepare(dir, c.earlier);
        Traced traced(dir.path, trace({"inject=" + c.call + ":signal=" + std::to_string(c.signal) +
                                       ":when=" + std::to_string(c.when)}));
        EXPECT_TRUE(ended(traced.wait(), c.signal)) << name;
        EXPECT_EQ(read_file(dir / "screen"), saver.shown()) << name;
        if (c.left != Left::Nothing) {
            EXPECT_EQ(read_file(dir / saver.target), c.left == Left::New ? saver.saved(dir.path) : "earlier file")
                << name;
            expected.push_back(saver.target);
        }
        std::vector<std::string> found = entries(dir.path);
        if (portable_save() && c.temporary_left_if_portable) {
            const std::string temporary = saver.target + ".XXXXXX";
            expected.push_back(temporary);
            for (std::string& entry : found) {
                if (entry.starts_with(saver.target + ".") && entry.size() == temporary.size()) {
                    entry = temporary;
                }
            }
        }
        std::ranges::sort(expected);
        std::ranges::sort(found);
        EXPECT_EQ(found, expected) << name;
    }
}

// The directory's flush is held too: a signal sent as the program opens
// the directory to flush it takes effect only once that flush is done.
TEST_P(SaveUnderSignal, TheDirectorysFlushIsDoneBeforeAHeldSignalEndsTheRun)
{
    std::size_t directory_open = 0;
    {
        const ScratchDir dir;
        static_cast<void>(prepare(dir, true));
        Traced traced(dir.path, trace({"trace=openat"}, true));
        ASSERT_TRUE(ended(traced.wait(), 0, 0));
        directory_open = ordinal_of(dir.path, "openat", [](const std::string& line) {
            return line.find("O_DIRECTORY") != std::string::npos && line.find("O_TMPFILE") == std::string::npos;
        });
        ASSERT_GT(directory_open, 0U) << "the directory was never opened to be flushed";
    }
    const ScratchDir dir;
    static_cast<void>(prepare(dir, true));
    Traced traced(
        dir.path,
        trace({"trace=openat,fsync", "inject=openat:signal=SIGTERM:when=" + std::to_string(directory_open)}, true));
    EXPECT_TRUE(ended(traced.wait(), SIGTERM));
    EXPECT_EQ(read_file(dir / GetParam().target), GetParam().saved(dir.path));
    const std::vector<std::string> calls = recorded_calls(dir.path);
    const auto signal =
        std::ranges::find_if(calls, [](const std::string& line) { return line.starts_with("--- SIGTERM"); });
    ASSERT_NE(signal, calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), signal, [](const std::string& line) { return line.starts_with("fsync("); }),
              2)
        << "the file's flush and the directory's, both before the signal";
}

// A save that cannot hold the signals does not go on without them: it
// fails, says why, and leaves the earlier file as it was. The first hold
// is refused: dass42's, from before its file exists; dass42-csv's, its
// commit's.
TEST_P(SaveUnderSignal, SignalsThatCannotBeHeldFailTheSave)
{
    // The first hold, from before the file exists (or, for dass42-csv,
    // around all its commits); and, with Linux's unnamed file, the
    // commit's own hold within it.
    std::vector<int> holds{1};
    if (!portable_save()) {
        holds.push_back(2);
    }
    for (const int when : holds) {
        const ScratchDir dir;
        std::vector<std::string> expected = prepare(dir, true);
        Traced traced(dir.path, trace({"inject=rt_sigprocmask:error=EPERM:when=" + std::to_string(when)}));
        EXPECT_TRUE(ended(traced.wait(), 0, 1)) << when;
        EXPECT_EQ(read_file(dir / "err"), GetParam().failed + "Operation not permitted" + GetParam().lost + "\n")
            << when;
        EXPECT_EQ(read_file(dir / GetParam().target), "earlier file") << when;
        expected.push_back(GetParam().target);
        std::ranges::sort(expected);
        EXPECT_EQ(entries(dir.path), expected) << when;
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SaveUnderSignal, testing::ValuesIn(savers),
                         [](const testing::TestParamInfo<Saver>& run) { return run.param.name; });

// dass42-csv's three files are put in place under one hold: a SIGTERM as
// the first of them is renamed into place waits until the last is, and
// then ends the run. Each file is then the new one; none is left behind.
TEST(SaveSignals, ASignalAtTheTablesRenameWaitsForTheLastFile)
{
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to send a signal during the save";
    }
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    for (const std::string name : {"t.csv", "r.html", "f.csv", "s.sav"}) {
        write_file(dir / name, "earlier file");
    }
    Traced traced(dir.path,
                  {.options = {"inject=rename,renameat,renameat2:signal=" + std::to_string(SIGTERM) + ":when=1"},
                   .program = DASS42_CSV_PROGRAM,
                   .arguments = {"-o", "t.csv", "--report=r.html", "--follow-up=f.csv", "--sav=s.sav", "ones.txt"}});
    EXPECT_TRUE(ended(traced.wait(), SIGTERM));
    EXPECT_EQ(read_file(dir / "t.csv"), header + "ones.txt" + ones_row);
    EXPECT_TRUE(read_file(dir / "r.html").starts_with("<!DOCTYPE html>"));
    EXPECT_TRUE(read_file(dir / "r.html").ends_with("</html>\n"));
    EXPECT_EQ(read_file(dir / "f.csv"), header);
    EXPECT_TRUE(read_file(dir / "s.sav").starts_with("$FL2"));
    EXPECT_EQ(entries(dir.path),
              (std::vector<std::string>{"err", "f.csv", "ones.txt", "r.html", "s.sav", "screen", "t.csv"}));
}

} // namespace
} // namespace dass42::test
