#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "posix_support.hpp"
#include "run_program.hpp"
#include "support.hpp"

namespace dass42::test {
namespace {

// Both failures are reported, each on its own line: the run ended early,
// and nobody saw it end.
TEST(Program, IncompleteRunToAnUnwritableOutputReportsBoth)
{
    const ScratchDir dir;
    const Finished finished = run_program(dir.path, "Ann Lee 01/02/2015 1 2 3\n", {.output = Output::Full});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err, "dass42: questionnaire not completed: input ended before question 4 was answered; "
                            "nothing was saved\n"
                            "dass42: could not write to standard output: No space left on device\n");
    EXPECT_TRUE(entries(dir.path).empty());
}

// Only a regular file is replaced: a FIFO or a device at the result's
// name (as root, a device would be removed) is refused at the save, after
// the whole run, which goes as usual; nothing is replaced or left.
TEST(Program, SaveOverWhatIsNoRegularFileIsRefused)
{
    std::vector<std::string> kinds{"fifo"};
    if (::geteuid() == 0) {
        kinds.emplace_back("device");
    }
    for (const std::string& kind : kinds) {
        const ScratchDir dir;
        const std::filesystem::path result = dir / "dass42result.txt";
        ASSERT_EQ(kind == "fifo" ? ::mkfifo(result.c_str(), 0600)
                                 : ::mknod(result.c_str(), S_IFCHR | 0666, ::makedev(1, 3)),
                  0);
        const Finished finished = run_program(dir.path, fixture("all_ones.in"));
        EXPECT_EQ(finished.status, 1) << kind;
        EXPECT_EQ(finished.out, fixture("all_ones.stdout")) << kind;
        EXPECT_EQ(finished.err,
                  "dass42: could not save results to dass42result.txt: not a regular file; the results shown were not "
                  "saved\n")
            << kind;
        EXPECT_TRUE(kind == "fifo" ? std::filesystem::is_fifo(result) : std::filesystem::is_character_file(result));
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"}) << kind;
    }
}

// A file size limit one byte short of the screen: the last write is cut
// short and the rest is refused, which is a failure, not a complete screen.
// The result file is smaller and is saved.
TEST(Program, ScreenCutShortByAFileSizeLimitFails)
{
    const ScratchDir dir;
    const std::string screen = fixture("all_ones.stdout");
    const Finished finished =
        run_program(dir.path, fixture("all_ones.in"), {.output = Output::File, .file_size = screen.size() - 1});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.out, screen.substr(0, screen.size() - 1));
    EXPECT_EQ(finished.err, "dass42: could not write to standard output: File too large\n");
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
}

// A terminal that went away, or standard input that is no input at all,
// is a read error with its reason, not the end of the answers.
TEST(Program, UnreadableInputIsReportedWithItsReasonAndSavesNothing)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    const Finished finished = run_program(dir.path, "", {.input_from = dir.path});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err, "dass42: questionnaire not completed: could not read standard input: Is a directory; "
                            "nothing was saved\n");
    EXPECT_EQ(finished.out.find("Your test results"), std::string::npos);
    EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

// --help and --version answer and end, reading nothing and leaving the
// result file alone; anything else is refused the same way, status 2.
TEST(Program, ArgumentsAreAnsweredBeforeAnythingIsRead)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out; // the whole output, or its start and end around "..."
        std::string err;
    };
    const std::string refused = "Try 'dass42 --help' for more information.\n";
    // The parser's and the message's rows are in process; these are what
    // the program itself answers.
    const auto cases = std::to_array<Case>({
        {{"--help"}, 0, "Usage: dass42\n...\nSee dass42(1).\n", ""},
        {{"--version"}, 0, "dass42 " DASS42_VERSION "\n", ""},
        {{"-x"}, 2, "", "dass42: invalid option -- 'x'\n" + refused},
        {{"--helpx"}, 2, "", "dass42: unrecognized option '--helpx'\n" + refused},
        {{"answers.txt"}, 2, "", "dass42: extra operand 'answers.txt'\n" + refused},
        // As the GNU tools answer, and as dass42-csv does: --help wins over
        // operands, over --version and over what follows it; --version
        // over operands.
        {{"extra", "--help"}, 0, "Usage: dass42\n...\nSee dass42(1).\n", ""},
        {{"--version", "--help"}, 0, "Usage: dass42\n...\nSee dass42(1).\n", ""},
        {{"--help", "--bogus"}, 0, "Usage: dass42\n...\nSee dass42(1).\n", ""},
        {{"--bogus", "--help"}, 2, "", "dass42: unrecognized option '--bogus'\n" + refused},
        {{"--vers", "extra"}, 0, "dass42 " DASS42_VERSION "\n", ""},
        {{"--", "--help"}, 2, "", "dass42: extra operand '--help'\n" + refused},
        // An operand is shown as an option is: by its bytes where it could
        // steer the terminal or read in another order.
        {{"a\nb"}, 2, "", "dass42: extra operand 'a\\x0ab'\n" + refused},
        {{"\x9b\xe9\xc0\xaf\xed\xa0\x80|\xe2\x80\xae"
          "21"},
         2,
         "",
         "dass42: extra operand '\\x9b\\xe9\\xc0\\xaf\\xed\\xa0\\x80|\\xe2\\x80\\xae21'\n" + refused},
    });
    for (const Case& c : cases) {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.arguments = c.arguments});
        const std::string name = c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments.back() : "");
        EXPECT_EQ(finished.status, c.status) << name;
        const std::size_t gap = c.out.find("...");
        if (gap == std::string::npos) {
            EXPECT_EQ(finished.out, c.out) << name;
        } else {
            EXPECT_TRUE(finished.out.starts_with(c.out.substr(0, gap))) << name << ": " << finished.out;
            EXPECT_TRUE(finished.out.ends_with(c.out.substr(gap + 3))) << name << ": " << finished.out;
        }
        EXPECT_EQ(finished.err, c.err) << name;
        EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results") << name;
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"}) << name;
    }
}

// A refused argument is answered with its own status even when nobody
// reads standard error, as when its reader has gone away.
TEST(Program, RefusedArgumentToAClosedStandardErrorStillGivesTwo)
{
    const ScratchDir dir;
    const Finished finished = run_program(dir.path, "", {.arguments = {"-x"}, .error_closed = true});
    EXPECT_EQ(finished.signal, 0) << strsignal(finished.signal);
    EXPECT_EQ(finished.status, 2);
}

// The program, started with the heap given back to the system at every
// free, so that the next allocation must grow it, and its output.
struct Started {
    pid_t pid = -1;
    Pipe in;
    Pipe out;
    Pipe err;
};

void start(Started& program, const std::filesystem::path& directory)
{
    program.pid = ::fork();
    if (program.pid == 0) {
        if (::chdir(directory.c_str()) != 0 || ::dup2(program.in.read_end, 0) < 0 ||
            ::dup2(program.out.write_end, 1) < 0 || ::dup2(program.err.write_end, 2) < 0 ||
            ::setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=0:glibc.malloc.top_pad=0", 1) != 0) {
            ::_exit(127);
        }
        ::execl(DASS42_PROGRAM, DASS42_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int* end : {&program.in.read_end, &program.out.write_end, &program.err.write_end}) {
        ::close(std::exchange(*end, -1));
    }
}

// What the program printed on fd up to `text`, waiting up to ten seconds.
std::string read_until(int fd, const std::string& text)
{
    std::string got;
    std::array<char, 4096> buffer{};
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) > 0) {
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            got.append(buffer.data(), static_cast<std::size_t>(n));
        }
    }
    return got;
}

// The program's data segment, in bytes, as /proc shows it.
rlim_t data_size(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmData:")) {
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
        }
    }
    return 0;
}

// Memory running out during the run (here: no more data memory from the
// last answer on, when the record is rendered) ends it with status 1 and
// says so; the earlier result file stands, and nothing else is left. The
// screen, written before, still reaches standard output whole.
TEST(Program, RunningOutOfMemoryFailsTheRunAndKeepsTheEarlierFile)
{
#ifdef DASS42_SANITIZED
    GTEST_SKIP() << "the sanitizers' allocator keeps memory of its own";
#endif
    if (emulated()) {
        GTEST_SKIP() << "under an emulator the data limit would bind the emulator's own memory";
    }
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    Started program;
    start(program, dir.path);
    ASSERT_GT(program.pid, 0);
    const std::string input = fixture("all_ones.in");
    const std::string all_but_the_last = input.substr(0, input.rfind("1\n"));
    ASSERT_EQ(::write(program.in.write_end, all_but_the_last.data(), all_but_the_last.size()),
              static_cast<ssize_t>(all_but_the_last.size()));
    const std::string last_prompt = " \n Q42: I found it difficult to work up the initiative to do things\n";
    ASSERT_TRUE(read_until(program.out.read_end, last_prompt).ends_with(last_prompt));
    const rlim_t in_use = data_size(program.pid);
    ASSERT_GT(in_use, 0U);
    const rlimit no_more{in_use, in_use};
    ASSERT_EQ(::prlimit(program.pid, RLIMIT_DATA, &no_more, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::write(program.in.write_end, "1\n", 2), 2);
    ::close(std::exchange(program.in.write_end, -1));
    const std::string err = read_until(program.err.read_end, "\n");
    int status = 0;
    ASSERT_EQ(::waitpid(program.pid, &status, 0), program.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(err, "dass42: out of memory\n");
    EXPECT_TRUE(
        read_until(program.out.read_end, "never printed").ends_with("\nThank you for completing the DASS-42 V3\n\n"));
    EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

} // namespace
} // namespace dass42::test
