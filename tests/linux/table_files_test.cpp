// dass42-csv against result files saved by the built dass42, and against
// files that are not quite such records.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "posix_support.hpp"
#include "run_program.hpp"
#include "support.hpp"
#include "tabulate_support.hpp"
#include "traced.hpp"

namespace dass42::test {
namespace {

// Every kind of file that is not a record gets one line on standard
// error and no row; the records around it are still tabulated, in order.
TEST(Tabulate, EveryFileThatIsNoRecordIsRefusedByName)
{
    const ScratchDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    save_record(dir.path, "first.txt", fixture("all_ones.in"));
    save_record(dir.path, "last.txt", fixture("mixed.in"));
    for (const char* saved : {"first.txt", "last.txt"}) {
        ASSERT_EQ(::chmod((dir / saved).c_str(), 0644), 0);
    }
    const std::string record = read_file(dir / "first.txt");
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = record;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Refused {
        std::string name;
        std::string content;
        std::string why;
        std::string shown = name; // the name as the message shows it
    };
    // What a record may hold is checked in process; here, one such case
    // among what only files can be.
    const auto refused = std::to_array<Refused>({
        {"answer.txt", changed("to get going\t1", "to get going\t2"),
         "not a dass42 result file: line 92 does not match the answers above it"},
        {"empty.txt", "", "empty"},
        {"unreadable.txt", record, "Permission denied"},
        // Larger than a 32-bit size can say, yet refused for its size alone.
        {"huge.txt", record, "larger than a result file can be"},
        {"bad\x1B]0;x\x07name.txt", "", "empty", "bad\\x1b]0;x\\x07name.txt"},
        {"caf\xE9\x9B\xE2\x80\xAE.txt", "", "empty", R"(caf\xe9\x9b\xe2\x80\xae.txt)"},
    });
    std::vector<std::string> arguments{"first.txt"};
    std::string expected_err;
    for (const Refused& r : refused) {
        write_file(dir / r.name, r.content);
        ASSERT_EQ(::chmod((dir / r.name).c_str(), r.name == "unreadable.txt" ? 0000 : 0644), 0);
        if (r.name == "huge.txt") {
            std::filesystem::resize_file(dir / r.name, std::uintmax_t{3} << 30U); // sparse: no disk taken
        }
        arguments.push_back(r.name);
    }
    arguments.insert(arguments.end(), {"missing.txt", ".", "/dev/zero", "last.txt"});
    for (const Refused& r : refused) {
        expected_err += "dass42-csv: " + r.shown + ": " + r.why + "\n";
    }
    expected_err += "dass42-csv: missing.txt: No such file or directory\n"
                    "dass42-csv: .: Is a directory\n"
                    "dass42-csv: /dev/zero: larger than a result file can be\n";
    // As root, permissions are no obstacle: another account reads.
    const Finished finished = tabulate(
        dir.path, arguments, "", {.account = ::geteuid() == 0 ? std::optional(Account{1234, 1234}) : std::nullopt});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err, expected_err);
    EXPECT_EQ(finished.out, header +
                                "first.txt,Ann,Lee,01/02/2015,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
                                "1,1,1,1,1,1,1,1,1,1,1,1,1,1,14,14,14,Moderate,Moderate,Mild\n"
                                "last.txt,Zo\xC3\xAB,O'Neil,2026-12-16,0,3,2,3,2,1,3,0,2,2,1,2,2,0,2,2,2,1,2,1,2,0,1,2,"
                                "1,2,1,1,2,1,2,1,0,1,1,0,1,0,0,0,0,0,22,20,10,Severe,Extremely Severe,Normal\n");
}

// On Linux the shell expands wildcards: a pattern that reaches the
// program is a name like another, however many files it could match.
TEST(Tabulate, WildcardsAreLeftToTheShell)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "P01");
    save_record(dir / "P01", "dass42result.txt", fixture("all_ones.in"));
    const Finished finished = tabulate(dir.path, {"P*/dass42result.txt", "P0?/dass42result.txt"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err, "dass42-csv: P*/dass42result.txt: No such file or directory\n"
                            "dass42-csv: P0?/dass42result.txt: No such file or directory\n");
    EXPECT_EQ(finished.out, header);
}

// -o writes the table as dass42 writes its result: whole, private to the
// runner unless it replaces the runner's own file, whose access it keeps.
// What is there and is not a regular file, or is a symbolic link, is
// refused and left alone.
TEST(Tabulate, OutputFileIsReplacedWholeAndPrivately)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    const Finished fresh = tabulate(dir.path, {"-o", "study.csv", "ones.txt"}, "", {.umask = 022});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(fresh.out, "");
    EXPECT_TRUE(read_file(dir / "study.csv").starts_with(header + "ones.txt,Ann,Lee,"));
    EXPECT_EQ(mode_of(dir / "study.csv"), 0600);

    write_file(dir / "shared.csv", "earlier table");
    ASSERT_EQ(::chmod((dir / "shared.csv").c_str(), 0640), 0);
    const Finished replaced = tabulate(dir.path, {"--output=shared.csv", "ones.txt"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(read_file(dir / "shared.csv"), read_file(dir / "study.csv"));
    EXPECT_EQ(mode_of(dir / "shared.csv"), 0640);

    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::vector<std::string> refused{"folder", "fifo"};
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
        refused.emplace_back("null");
    }
    for (const std::string& output : refused) {
        const Finished finished = tabulate(dir.path, {"-o", output, "ones.txt"});
        EXPECT_EQ(finished.status, 2) << output;
        EXPECT_EQ(finished.err, "dass42-csv: " + output + ": not a regular file; it is left as it is\n");
    }
    // A link is not what its user meant to replace; where it leads may be.
    std::filesystem::create_symlink("elsewhere.csv", dir / "link.csv");
    const Finished linked = tabulate(dir.path, {"-o", "link.csv", "ones.txt"});
    EXPECT_EQ(linked.status, 2);
    EXPECT_EQ(linked.err, "dass42-csv: link.csv: a symbolic link to elsewhere.csv; it is left as it is\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.csv"));
    if (::geteuid() == 0) {
        EXPECT_TRUE(std::filesystem::is_character_file(dir / "null"));
    }
}

// With -o, a directory that cannot be flushed after the rename leaves the
// table saved, but the run is no success: a crash could still undo it.
TEST(Tabulate, OutputDirectoryThatCannotBeFlushedIsReported)
{
    if (!filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to make the directory's open fail; this system installs none";
    }
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    const Refusal directory_open{.syscall = SYS_openat,
                                 .error = EIO,
                                 .argument = 2,
                                 .flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_LARGEFILE,
                                 .exact = true};
    const Finished finished = tabulate(dir.path, {"-o", "study.csv", "ones.txt"}, "", {.refused = {directory_open}});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err,
              "dass42-csv: table saved to study.csv, but the directory could not be flushed: Input/output error\n");
    EXPECT_TRUE(read_file(dir / "study.csv").starts_with(header + "ones.txt,Ann,Lee,"));
}

// Usage errors read and write nothing and end with status 2.
TEST(Tabulate, OptionsAreAnsweredBeforeAnythingIsRead)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out_starts;
        std::string err;
    };
    const std::string try_help = "Try 'dass42-csv --help' for more information.\n";
    const std::string usage = "Usage: dass42-csv [-o FILE | --output=FILE] [--bom | --summary] [--items]\n"
                              "                  [--report=FILE] [--follow-up=FILE] [--sav=FILE] [FILE...]\n";
    const auto cases = std::to_array<Case>({
        {{"--help"}, 0, usage, ""},
        {{"--version"}, 0, "dass42-csv " DASS42_VERSION "\n", ""},
        {{"-x"}, 2, "", "dass42-csv: invalid option -- 'x'\n" + try_help},
        {{"--table"}, 2, "", "dass42-csv: unrecognized option '--table'\n" + try_help},
        {{"-o"}, 2, "", "dass42-csv: option '-o' requires a file\n" + try_help},
        {{"--output"}, 2, "", "dass42-csv: option '--output' requires a file\n" + try_help},
        {{"--report"}, 2, "", "dass42-csv: option '--report' requires a file\n" + try_help},
        {{"--follow-up"}, 2, "", "dass42-csv: option '--follow-up' requires a file\n" + try_help},
        {{"--sav"}, 2, "", "dass42-csv: option '--sav' requires a file\n" + try_help},
        {{"--sav=-", "missing.txt"},
         2,
         "",
         "dass42-csv: option '--sav' names a file; an SPSS file is not written to standard output\n" + try_help},
        {{"--follow-up=-", "missing.txt"},
         2,
         "",
         "dass42-csv: option '--follow-up' names a file; a follow-up list is not written to standard output\n" +
             try_help},
        // The byte-order mark is for a spreadsheet reading the table.
        {{"--summary", "--bom"},
         2,
         "",
         "dass42-csv: option '--bom' goes with the table, not with '--summary'\n" + try_help},
        {{"--items", "--bom"},
         2,
         "",
         "dass42-csv: option '--bom' goes with the table, not with '--items'\n" + try_help},
        // --help is answered whatever follows it, nothing after it read.
        {{"--help", "--bogus"}, 0, usage, ""},
        {{"--help", "-o", "t.csv", "--report=r.html", "missing.txt"}, 0, usage, ""},
    });
    for (const Case& c : cases) {
        const ScratchDir dir;
        const Finished finished = tabulate(dir.path, c.arguments, "never read");
        EXPECT_EQ(finished.status, c.status) << c.arguments.front();
        EXPECT_TRUE(finished.out.starts_with(c.out_starts)) << finished.out;
        EXPECT_EQ(finished.err, c.err);
        EXPECT_TRUE(entries(dir.path).empty());
    }
    const ScratchDir dir;
    const Finished help = tabulate(dir.path, {"--help"});
    EXPECT_TRUE(help.out.ends_with("See dass42-csv(1).\n"));
    // "--" ends the options: what follows is a file, even "-x".
    const Finished dashed = tabulate(dir.path, {"--", "-x"});
    EXPECT_EQ(dashed.err, "dass42-csv: -x: No such file or directory\n");
    EXPECT_EQ(dashed.out, header);
}

// The table is valid UTF-8 whatever a record holds: a detail typed in
// another encoding shows its bytes outside UTF-8 as \xHH, a backslash
// staying as typed. A file's name shows its control characters,
// bidirectional ones included, and its bytes outside UTF-8 the same way,
// and is kept from running as a formula like every other typed cell.
TEST(Tabulate, EveryCellIsValidUtf8AndPlainText)
{
    const ScratchDir dir;
    save_record(dir.path, "latin1.txt", answers("Ren\xE9 Back\\slash \x9B", {0}));
    save_record(dir.path, "=cmd.txt", fixture("all_ones.in"));
    std::filesystem::copy_file(dir / "=cmd.txt", dir / "caf\xE9\x1B]0;x\x07\xE2\x80\xAE.txt");
    const Finished finished = tabulate(dir.path, {"latin1.txt", "=cmd.txt", "caf\xE9\x1B]0;x\x07\xE2\x80\xAE.txt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    const std::string zeros =
        ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
        "Normal,Normal,Normal\n";
    EXPECT_EQ(finished.out, header + R"(latin1.txt,Ren\xe9,Back\slash,\x9b)" + zeros + "'=cmd.txt" + ones_row +
                                R"(caf\xe9\x1b]0;x\x07\xe2\x80\xae.txt)" + ones_row);
}

// -o never replaces a file it is to read, by whatever name it is given:
// refused before anything is read, with status 2, the file left as it is.
TEST(Tabulate, OutputThatIsAFileToReadIsRefused)
{
    const ScratchDir dir;
    save_record(dir.path, "P01", fixture("all_ones.in"));
    const std::string record = read_file(dir / "P01");
    std::filesystem::create_hard_link(dir / "P01", dir / "linked");
    std::filesystem::create_symlink("P01", dir / "symlinked");
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        bool from_standard_input = false;
    };
    const auto cases = std::to_array<Case>({
        {"the same name", {"-o", "P01", "P01"}},
        {"the last of several", {"-o", "P01", "missing", "symlinked"}},
        {"another spelling", {"-o", "./P01", "symlinked"}},
        {"a hard link", {"--output=linked", "P01"}},
        // What a bare glob gives where a directory is named --output=P01.
        {"an option met in a glob", {"--output=P01", "P01"}},
        {"standard input", {"-o", "P01"}, true},
    });
    for (const Case& c : cases) {
        const Finished finished =
            tabulate(dir.path, c.arguments, "",
                     {.input_from = c.from_standard_input ? std::optional(dir / "P01") : std::nullopt});
        const std::string output = c.arguments.front() == "-o" ? c.arguments[1] : c.arguments.front().substr(9);
        EXPECT_EQ(finished.status, 2) << c.name;
        EXPECT_EQ(finished.err, "dass42-csv: " + output + ": is one of the files to read; it is left as it is\n")
            << c.name;
        EXPECT_EQ(finished.out, "") << c.name;
        EXPECT_EQ(read_file(dir / "P01"), record) << c.name;
    }
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"P01", "linked", "symlinked"}));
}

// With -o, a run in which no file made a row (a mistyped name, input
// ended at once) leaves the earlier table as it was, and says so, whether
// the table was an unnamed file or a named temporary; where there was
// none, it says none was written.
TEST(Tabulate, RunThatMadeNoRowLeavesTheEarlierTable)
{
    std::size_t skipped = 0;
    for (const std::vector<Refusal>& refused : {std::vector<Refusal>{}, no_unnamed_files}) {
        if (!refused.empty() && !filters_work()) {
            ++skipped;
            continue;
        }
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-o", "study.csv", "misspelt.txt"},
                                                          std::vector<std::string>{"-o", "study.csv"}}) {
            const ScratchDir dir;
            write_file(dir / "study.csv", "earlier table");
            const Finished finished = tabulate(dir.path, arguments, "", {.refused = refused});
            EXPECT_EQ(finished.status, 1) << arguments.size();
            EXPECT_TRUE(finished.err.ends_with("dass42-csv: no file made a row; study.csv is left as it was\n"))
                << finished.err;
            EXPECT_EQ(read_file(dir / "study.csv"), "earlier table");
            EXPECT_EQ(entries(dir.path), std::vector<std::string>{"study.csv"}) << refused.size();
        }
        // Where no table stood, none is left as it was: none was written.
        const ScratchDir dir;
        const Finished first = tabulate(dir.path, {"-o", "study.csv", "misspelt.txt"}, "", {.refused = refused});
        EXPECT_EQ(first.status, 1);
        EXPECT_TRUE(first.err.ends_with("dass42-csv: no file made a row; no table was written to study.csv\n"))
            << first.err;
        EXPECT_TRUE(entries(dir.path).empty()) << refused.size();
    }
    if (skipped > 0) {
        GTEST_SKIP() << "the named temporary's cases need a seccomp filter, to refuse unnamed files; this system "
                        "installs none";
    }
}

// A write that fails part way through the table fails the run, though
// the writes after it succeed: on standard output it is said, and with
// -o the earlier table stays and nothing else is left, whether the table
// was an unnamed file or a named temporary.
TEST(Tabulate, WriteThatFailsAmongGoodOnesFailsTheTable)
{
#ifdef DASS42_SANITIZED
    GTEST_SKIP() << "AddressSanitizer probes memory with writes of its own, which strace counts among the program's";
#endif
    if (!strace_works() || !filters_work()) {
        GTEST_SKIP() << "needs strace, ptrace and a seccomp filter, to fail one write and refuse unnamed files";
    }
    struct Case {
        std::string name;
        std::vector<std::string> arguments;
        std::vector<Refusal> refused;
        std::string err;
    };
    const std::vector<std::string> three_rows{"-o", "study.csv", "ones.txt", "ones.txt", "ones.txt"};
    const std::string not_saved = "dass42-csv: could not save the table to study.csv: Input/output error\n";
    const auto cases = std::to_array<Case>({
        {"standard output",
         {"ones.txt", "ones.txt", "ones.txt"},
         {},
         "dass42-csv: could not write to standard output: Input/output error\n"},
        {"-o, unnamed file", three_rows, {}, not_saved},
        {"-o, named temporary", three_rows, no_unnamed_files, not_saved},
    });
    for (const Case& c : cases) {
        const ScratchDir dir;
        save_record(dir.path, "ones.txt", fixture("all_ones.in"));
        write_file(dir / "study.csv", "earlier table");
        // The first row's write; the header's is the first.
        Traced traced(dir.path, {.options = {"inject=write:error=EIO:when=2"},
                                 .refused = c.refused,
                                 .program = DASS42_CSV_PROGRAM,
                                 .arguments = c.arguments});
        EXPECT_TRUE(ended(traced.wait(), 0, 1)) << c.name;
        EXPECT_EQ(read_file(dir / "err"), c.err) << c.name;
        EXPECT_EQ(read_file(dir / "study.csv"), "earlier table") << c.name;
        EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"err", "ones.txt", "screen", "study.csv"})) << c.name;
    }
}

// In an append-only directory the table cannot replace the earlier one,
// nor its copy be removed: the message says where the whole table is.
TEST(Tabulate, AppendOnlyDirectoryNamesTheTablesCopy)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    write_file(dir / "study.csv", "earlier table");
    const AppendOnly append_only(dir.path);
    if (!append_only.set) {
        GTEST_SKIP() << "needs root and a file system with an append-only flag (ext4, xfs, btrfs)";
    }
    const Finished finished = tabulate(dir.path, {"-o", "study.csv", "ones.txt"});
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(read_file(dir / "study.csv"), "earlier table");
    const std::vector<std::string> left = entries(dir.path);
    ASSERT_EQ(left.size(), 3U);
    EXPECT_EQ(left[2].size(), std::string("study.csv.XXXXXX").size()) << left[2];
    EXPECT_EQ(finished.err,
              "dass42-csv: could not save the table to study.csv: Operation not permitted; a copy remains as " +
                  left[2] + "\n");
    EXPECT_EQ(read_file(dir / left[2]), header + "ones.txt" + ones_row);
}

// dass42-csv started with standard input a pipe the test keeps open, so
// that the program waits there once it has read the files before "-".
struct Waiting {
    pid_t pid = -1;
    Pipe in;
    Pipe out;
    Pipe err;

    Waiting(const std::filesystem::path& directory, std::vector<std::string> arguments, int ignored = 0,
            std::span<const Refusal> refused = {})
    {
        std::vector<std::string> words = command_for(DASS42_CSV_PROGRAM);
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv = argv_of(words);
        pid = ::fork();
        if (pid == 0) {
            // A shell ignores SIGINT in what it starts in the background,
            // and the program would inherit that.
            static_cast<void>(std::signal(SIGINT, SIG_DFL));
            // A signal ignored as it starts (nohup's SIGHUP) stays ignored.
            if (ignored != 0) {
                static_cast<void>(std::signal(ignored, SIG_IGN));
            }
            // A signal that dumps core leaves only what the program did.
            const rlimit no_core{.rlim_cur = 0, .rlim_max = 0};
            if (::chdir(directory.c_str()) != 0 || ::dup2(in.read_end, 0) < 0 || ::dup2(out.write_end, 1) < 0 ||
                ::dup2(err.write_end, 2) < 0 || ::setrlimit(RLIMIT_CORE, &no_core) != 0 ||
                (!refused.empty() && !refuse(refused))) {
                ::_exit(127);
            }
            ::execvp(argv.front(), argv.data());
            ::_exit(127);
        }
        ::close(std::exchange(in.read_end, -1));
        ::close(std::exchange(out.write_end, -1));
        ::close(std::exchange(err.write_end, -1));
    }
    ~Waiting()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // What the program printed, until `text` or the end of its output;
    // the deadline only bounds a hung run.
    [[nodiscard]] std::string read_until(const std::string& text) const
    {
        std::string got;
        std::array<char, 4096> buffer{};
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline;) {
            pollfd ready{out.read_end, POLLIN, 0};
            if (::poll(&ready, 1, 100) > 0) {
                const ssize_t n = ::read(out.read_end, buffer.data(), buffer.size());
                if (n <= 0) {
                    break;
                }
                got.append(buffer.data(), static_cast<std::size_t>(n));
            }
        }
        return got;
    }

    // Waits until the program waits for standard input, having opened -o's
    // file and written the rows before; the deadline only bounds a hung run.
    [[nodiscard]] bool reading_input() const
    {
        const std::string syscall = "/proc/" + std::to_string(pid) + "/syscall";
        for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            std::ifstream state(syscall);
            long number = -1;
            std::string descriptor;
            if (state >> number >> descriptor && number == SYS_read && descriptor == "0x0") {
                return true;
            }
        }
        return false;
    }

    // Gives the program a record on standard input, and ends its input.
    void give_record_and_end()
    {
        const std::string record = fixture("all_ones.dass42result.txt");
        static_cast<void>(::write(in.write_end, record.data(), record.size()));
        ::close(std::exchange(in.write_end, -1));
    }

    // What the program said on standard error, once it has ended.
    [[nodiscard]] std::string said() const
    {
        std::string text;
        std::array<char, 4096> buffer{};
        for (ssize_t n = 0; (n = ::read(err.read_end, buffer.data(), buffer.size())) > 0;) {
            text.append(buffer.data(), static_cast<std::size_t>(n));
        }
        return text;
    }

    // How the program ended.
    int wait()
    {
        int status = 0;
        ::waitpid(std::exchange(pid, -1), &status, 0);
        return status;
    }
};

// Rows go out as they are made: the first file's row is on standard
// output while the program still waits for standard input.
TEST(Tabulate, RowsReachStandardOutputAsTheyAreMade)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    Waiting program(dir.path, {"ones.txt", "-"});
    EXPECT_EQ(program.read_until("Mild\n"), header + "ones.txt" + ones_row);
    const std::string record = read_file(dir / "ones.txt");
    ASSERT_EQ(::write(program.in.write_end, record.data(), record.size()), static_cast<ssize_t>(record.size()));
    ::close(std::exchange(program.in.write_end, -1));
    EXPECT_EQ(program.read_until("never printed"), "-" + ones_row);
    const int status = program.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Signals are not held while the rows are written to -o's file: Ctrl-C,
// or any signal that ends a program, stops a long table at once, and
// leaves neither the table nor a temporary (the handler of a temporary
// named from the start removes it first: the portable save's, and the
// Linux save's where the folder can hold no unnamed file); a signal
// ignored by whoever started the program stays ignored. The two signals
// the C library keeps for itself can have no handler: they are held
// while a named temporary exists, and end the run once the table is
// saved. The program is caught waiting for standard input, its first
// row written.
TEST(Tabulate, InterruptedTableLeavesNothing)
{
    if (emulated()) {
        GTEST_SKIP() << "under an emulator /proc shows the emulator's system calls, not the program's";
    }
    struct Case {
        int signal;
        bool ignored = false; // by whoever started the program, which it keeps
    };
    std::vector<Case> cases{{SIGINT},       {SIGTERM},  {SIGHUP},       {SIGQUIT},      {SIGUSR1}, {SIGSYS},
                            {SIGIO},        {SIGPWR},   {SIGXCPU},      {32},           {33},      {SIGRTMIN},
                            {SIGRTMIN + 5}, {SIGRTMAX}, {SIGHUP, true}, {SIGTERM, true}};
#ifdef SIGSTKFLT
    cases.push_back({SIGSTKFLT});
#endif
    std::vector<std::vector<Refusal>> folders{{}};
    if (filters_work()) {
        folders.push_back(no_unnamed_files);
    }
    for (const std::vector<Refusal>& refused : folders) {
        for (const Case& c : cases) {
            const std::string name = "signal " + std::to_string(c.signal) + (c.ignored ? ", ignored" : "") +
                                     (refused.empty() ? "" : ", no unnamed file");
            const ScratchDir dir;
            save_record(dir.path, "ones.txt", fixture("all_ones.in"));
            Waiting program(dir.path, {"-o", "study.csv", "ones.txt", "-"}, c.ignored ? c.signal : 0, refused);
            ASSERT_TRUE(program.reading_input()) << name << ": the program never waited for standard input";
            ASSERT_EQ(::kill(program.pid, c.signal), 0);
            program.give_record_and_end();
            const int status = program.wait();
            std::string table = header;
            table += "ones.txt" + ones_row;
            table += "-" + ones_row;
            if (c.ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << status;
                EXPECT_EQ(read_file(dir / "study.csv"), table) << name;
                EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt", "study.csv"})) << name;
                continue;
            }
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << name << ": " << status;
            // Held, a reserved signal may let the table be saved first.
            const bool held = c.signal == 32 || c.signal == 33;
            if (held && std::filesystem::exists(dir / "study.csv")) {
                EXPECT_EQ(read_file(dir / "study.csv"), table) << name;
                EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt", "study.csv"})) << name;
            } else {
                EXPECT_EQ(entries(dir.path), std::vector<std::string>{"ones.txt"}) << name;
            }
        }
    }
}

// The same with the report beside the table: a signal while both wait
// leaves neither, nor either's temporary, whichever way each was made.
// The signals that end the program, and its own faults sent with kill;
// but those AddressSanitizer takes for itself, to report and exit with
// status 1, in its build.
#ifdef DASS42_SANITIZED
constexpr std::array ending_and_fault_signals{SIGINT, SIGTERM, 32, SIGABRT, SIGILL, SIGTRAP};
#else
constexpr std::array ending_and_fault_signals{SIGINT, SIGTERM, 32, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
#endif

TEST(Tabulate, InterruptedTableAndReportLeaveNothing)
{
    if (emulated()) {
        GTEST_SKIP() << "under an emulator /proc shows the emulator's system calls, not the program's";
    }
    std::vector<std::vector<Refusal>> folders{{}};
    if (filters_work()) {
        folders.push_back(no_unnamed_files);
    }
    for (const std::vector<Refusal>& refused : folders) {
        for (const int signal : ending_and_fault_signals) {
            const std::string name = "signal " + std::to_string(signal) + (refused.empty() ? "" : ", no unnamed file");
            const ScratchDir dir;
            save_record(dir.path, "ones.txt", fixture("all_ones.in"));
            Waiting program(dir.path, {"-o", "study.csv", "--report=study.html", "ones.txt", "-"}, 0, refused);
            ASSERT_TRUE(program.reading_input()) << name << ": the program never waited for standard input";
            ASSERT_EQ(::kill(program.pid, signal), 0);
            program.give_record_and_end();
            const int status = program.wait();
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << name << ": " << status;
            // Held, a reserved signal may let both be saved first.
            if (signal == 32 && std::filesystem::exists(dir / "study.html")) {
                EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt", "study.csv", "study.html"})) << name;
            } else {
                EXPECT_EQ(entries(dir.path), std::vector<std::string>{"ones.txt"}) << name;
            }
        }
    }
}

// What is put at -o's name while the table waits for standard input, a
// FIFO, a device, a folder or a symbolic link, is refused as it would have
// been at the start: it stays as it is, the save fails with status 1, and
// no temporary is left.
TEST(Tabulate, WhatIsPutAtTheNameWhileTheTableWaitsIsLeftAsItIs)
{
    if (emulated()) {
        GTEST_SKIP() << "under an emulator /proc shows the emulator's system calls, not the program's";
    }
    struct Case {
        std::string put;
        std::string why;
    };
    std::vector<Case> cases{
        {"FIFO", "not a regular file"}, {"folder", "Is a directory"}, {"link", "not a regular file"}};
    if (::geteuid() == 0) {
        cases.push_back({"device", "not a regular file"});
    }
    std::vector<std::vector<Refusal>> folders{{}};
    if (filters_work()) {
        folders.push_back(no_unnamed_files);
    }
    for (const std::vector<Refusal>& refused : folders) {
        for (const Case& c : cases) {
            const std::string name = c.put + (refused.empty() ? "" : ", no unnamed file");
            const ScratchDir dir;
            save_record(dir.path, "ones.txt", fixture("all_ones.in"));
            Waiting program(dir.path, {"-o", "study.csv", "ones.txt", "-"}, 0, refused);
            ASSERT_TRUE(program.reading_input()) << name << ": the program never waited for standard input";
            const std::filesystem::path put = dir / "study.csv";
            if (c.put == "FIFO") {
                ASSERT_EQ(::mkfifo(put.c_str(), 0600), 0);
            } else if (c.put == "folder") {
                std::filesystem::create_directory(put);
            } else if (c.put == "link") {
                std::filesystem::create_symlink("elsewhere.csv", put);
            } else {
                ASSERT_EQ(::mknod(put.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
            }
            const std::filesystem::file_type kind = std::filesystem::symlink_status(put).type();
            program.give_record_and_end();
            const int status = program.wait();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << name << ": " << status;
            EXPECT_EQ(program.said(), "dass42-csv: could not save the table to study.csv: " + c.why + "\n") << name;
            EXPECT_EQ(std::filesystem::symlink_status(put).type(), kind) << name;
            EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"ones.txt", "study.csv"})) << name;
        }
    }
}

// A signal at the named temporary's own moments still leaves nothing:
// one as it is created waits until its handler is set, and a second one
// that arrives while the handler runs (the same signal again, as a
// service manager that stops twice sends it) waits until the name is
// gone. strace sends them as the program enters those calls; the
// handler's removal is made to fail once, interrupted, so that the second
// signal comes before the name is gone.
TEST(Tabulate, SignalsAtTheNamedTemporarysMomentsLeaveNothing)
{
    if (!strace_works() || !filters_work()) {
        GTEST_SKIP() << "needs strace, ptrace and a seccomp filter, to send signals at the named temporary";
    }
    std::size_t open_of_temporary = 0;
    {
        const ScratchDir dir;
        save_record(dir.path, "ones.txt", fixture("all_ones.in"));
        Traced traced(dir.path, {.options = {"trace=openat"},
                                 .refused = no_unnamed_files,
                                 .recorded = true,
                                 .program = DASS42_CSV_PROGRAM,
                                 .arguments = {"-o", "study.csv", "ones.txt"}});
        ASSERT_TRUE(ended(traced.wait(), 0, 0));
        open_of_temporary = ordinal_of(dir.path, "openat", [](const std::string& line) {
            return line.find("\"study.csv.") != std::string::npos && line.find("O_EXCL") != std::string::npos;
        });
        ASSERT_GT(open_of_temporary, 0U) << "the temporary was never opened";
    }
    const std::string removal = "inject=?unlink,unlinkat:signal=SIGTERM:error=EINTR:when=1";
    const std::vector<std::vector<std::string>> cases{
        {"inject=openat:signal=SIGTERM:when=" + std::to_string(open_of_temporary)},
        {"inject=openat:signal=SIGTERM:when=" + std::to_string(open_of_temporary), removal},
        {"inject=write:signal=SIGTERM:when=1", removal},
        {"inject=write:signal=SIGINT:when=1", "inject=?unlink,unlinkat:signal=SIGHUP:error=EINTR:when=1"},
    };
    for (const std::vector<std::string>& options : cases) {
        const ScratchDir dir;
        save_record(dir.path, "ones.txt", fixture("all_ones.in"));
        Traced traced(dir.path, {.options = options,
                                 .refused = no_unnamed_files,
                                 .program = DASS42_CSV_PROGRAM,
                                 .arguments = {"-o", "study.csv", "ones.txt"}});
        const std::optional<int> status = traced.wait();
        EXPECT_TRUE(ended(status, SIGTERM) || ended(status, SIGINT) || ended(status, SIGHUP)) << options.front();
        EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"err", "ones.txt", "screen"})) << options.back();
    }
}

// The summary takes the table's files, refusals and -o rules: a file that
// is no record is named and the rest summarised, status 1; with no record
// at all nothing is written, not even "participants: 0", and -o's file is
// left as it was; -o's summary is private and whole.
TEST(Tabulate, SummaryKeepsTheTablesRulesForFilesAndOutput)
{
    const ScratchDir dir;
    save_record(dir.path, "ones.txt", fixture("all_ones.in"));
    write_file(dir / "empty.txt", "");
    const Finished refused = tabulate(dir.path, {"--summary", "ones.txt", "empty.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "dass42-csv: empty.txt: empty\n");
    EXPECT_TRUE(refused.out.starts_with("participants: 1\n")) << refused.out;

    const Finished nothing = tabulate(dir.path, {"--summary", "empty.txt"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.err, "dass42-csv: empty.txt: empty\ndass42-csv: no file made a row; no summary was written\n");

    write_file(dir / "study.txt", "earlier summary");
    const Finished kept = tabulate(dir.path, {"--summary", "-o", "study.txt", "empty.txt"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(kept.err, "dass42-csv: empty.txt: empty\ndass42-csv: no file made a row; study.txt is left as it was\n");
    EXPECT_EQ(read_file(dir / "study.txt"), "earlier summary");

    std::filesystem::remove(dir / "study.txt");
    const Finished saved = tabulate(dir.path, {"--summary", "-o", "study.txt", "ones.txt"}, "", {.umask = 022});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_TRUE(read_file(dir / "study.txt").starts_with("participants: 1\n"));
    EXPECT_EQ(mode_of(dir / "study.txt"), 0600);
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"empty.txt", "ones.txt", "study.txt"}));
}

// The report is saved as -o's file is: private when new, an earlier
// one's access kept, and what is no regular file refused.
TEST(Tabulate, ReportIsSavedAsTheTableIs)
{
    const ScratchDir dir;
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    const Finished fresh = tabulate(dir.path, {"--report=study.html", "mixed.txt"}, "", {.umask = 022});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(mode_of(dir / "study.html"), 0600);

    write_file(dir / "shared.html", "earlier report");
    ASSERT_EQ(::chmod((dir / "shared.html").c_str(), 0640), 0);
    const Finished replaced = tabulate(dir.path, {"--report=shared.html", "mixed.txt"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(read_file(dir / "shared.html"), read_file(dir / "study.html"));
    EXPECT_EQ(mode_of(dir / "shared.html"), 0640);

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("elsewhere.html", dir / "link.html");
    const Finished fifo = tabulate(dir.path, {"--report=fifo", "mixed.txt"});
    EXPECT_EQ(fifo.status, 2);
    EXPECT_EQ(fifo.err, "dass42-csv: fifo: not a regular file; it is left as it is\n");
    const Finished linked = tabulate(dir.path, {"--report=link.html", "mixed.txt"});
    EXPECT_EQ(linked.status, 2);
    EXPECT_EQ(linked.err, "dass42-csv: link.html: a symbolic link to elsewhere.html; it is left as it is\n");
    // One file by two names is -o's file too.
    ASSERT_EQ(::link((dir / "shared.html").c_str(), (dir / "hard.html").c_str()), 0);
    const Finished same = tabulate(dir.path, {"-o", "shared.html", "--report=hard.html", "mixed.txt"});
    EXPECT_EQ(same.status, 2);
    EXPECT_EQ(same.err, "dass42-csv: hard.html: is also the file of '--output'; both are left as they are\n");
    EXPECT_EQ(entries(dir.path),
              (std::vector<std::string>{"fifo", "hard.html", "link.html", "mixed.txt", "shared.html", "study.html"}));
}

// Both files are committed at the end, -o's first; where one save fails,
// the other is still made, and the message says which is which.
TEST(Tabulate, SaveThatFailsSaysWhichFileWasSaved)
{
#ifdef DASS42_SANITIZED
    GTEST_SKIP() << "AddressSanitizer's own calls would be counted among the program's";
#endif
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to fail one flush";
    }
    struct Case {
        std::string name;
        std::string inject;
        std::string err;
        bool table_saved;
        bool report_saved;
    };
    for (const Case& c : std::to_array<Case>({
             {"the table's flush", "inject=fsync:error=EIO:when=1",
              "dass42-csv: could not save the table to study.csv: Input/output error; the report was saved to "
              "study.html\n",
              false, true},
             // The table's file, then its folder, then the report's file.
             {"the report's flush", "inject=fsync:error=EIO:when=3",
              "dass42-csv: could not save the report to study.html: Input/output error; the table was saved to "
              "study.csv\n",
              true, false},
         })) {
        const ScratchDir dir;
        save_record(dir.path, "mixed.txt", fixture("mixed.in"));
        write_file(dir / "study.csv", "earlier table");
        write_file(dir / "study.html", "earlier report");
        Traced traced(dir.path, {.options = {c.inject},
                                 .program = DASS42_CSV_PROGRAM,
                                 .arguments = {"-o", "study.csv", "--report=study.html", "mixed.txt"}});
        EXPECT_TRUE(ended(traced.wait(), 0, 1)) << c.name;
        EXPECT_EQ(read_file(dir / "err"), c.err) << c.name;
        EXPECT_EQ(read_file(dir / "study.csv") != "earlier table", c.table_saved) << c.name;
        EXPECT_EQ(read_file(dir / "study.html").starts_with("<!DOCTYPE html>"), c.report_saved) << c.name;
        EXPECT_EQ(entries(dir.path),
                  (std::vector<std::string>{"err", "mixed.txt", "screen", "study.csv", "study.html"}))
            << c.name;
    }
}

// An environment variable set for the runs a test makes, and unset again.
struct Environment {
    std::string name;
    Environment(std::string set, const std::string& value) : name(std::move(set))
    {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~Environment() { ::unsetenv(name.c_str()); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
};

void set_modified(const std::filesystem::path& file, std::time_t moment)
{
    const std::array<timespec, 2> times{{{.tv_sec = moment, .tv_nsec = 0}, {.tv_sec = moment, .tv_nsec = 0}}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times.data(), 0), 0) << file;
}

// Where a run's report came from: SOURCE_DATE_EPOCH's moment on the local
// clock (UTC here), the program and its version, the files given and
// refused, the dates typed (one not in the questionnaire's form) and the
// days the records' files were last written. A SOURCE_DATE_EPOCH that is
// no number of seconds is refused before anything is read.
TEST(Tabulate, ReportSaysWhenAndFromWhatItWasMade)
{
    const Environment utc("TZ", "UTC0");
    const ScratchDir dir;
    save_record(dir.path, "a.txt", fixture("all_ones.in"));
    save_record(dir.path, "b.txt", answers("Bo\nLee\n3/2/26", {2}));
    write_file(dir / "empty.txt", "");
    set_modified(dir / "a.txt", 1'768'046'400); // 2026-01-10 12:00 UTC
    set_modified(dir / "b.txt", 1'771'588'800); // 2026-02-20 12:00 UTC
    {
        const Environment made("SOURCE_DATE_EPOCH", "86400");
        const Finished finished = tabulate(dir.path, {"--report=r.html", "a.txt", "b.txt", "empty.txt"});
        EXPECT_EQ(finished.status, 1) << finished.err;
        const std::string report = read_file(dir / "r.html");
        EXPECT_NE(report.find("<p class=\"made\">Made 1970-01-02 00:00 +00:00 by dass42-csv " DASS42_VERSION
                              " from 3 files, 1 refused.</p>\n<p class=\"made\">Dates typed from 01/02/2015 to "
                              "01/02/2015, 1 date not in the form DD/MM/YYYY; files saved from 2026-01-10 to "
                              "2026-02-20.</p>"),
                  std::string::npos)
            << report.substr(0, 4000);
    }
    {
        const Environment made("SOURCE_DATE_EPOCH", "soon\x1b");
        const Finished finished = tabulate(dir.path, {"--report=again.html", "a.txt"});
        EXPECT_EQ(finished.status, 2);
        EXPECT_EQ(finished.out, "");
        EXPECT_EQ(finished.err, "dass42-csv: SOURCE_DATE_EPOCH soon\\x1b: not a whole number of seconds since "
                                "1970-01-01 00:00 UTC; nothing is read\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "again.html"));
    }
}

// The SPSS file is saved as -o's file is: private when new, an earlier
// one's access kept, what is no regular file, a link, -o's file by another
// name or standard output's file refused. Its header's moment of making is
// SOURCE_DATE_EPOCH's, on the local clock: 86400 is 02 Jan 70, 00:00:00 UTC.
TEST(Tabulate, SpssFileIsSavedAsTheTableIs)
{
    const Environment utc("TZ", "UTC0");
    const Environment made("SOURCE_DATE_EPOCH", "86400");
    const ScratchDir dir;
    save_record(dir.path, "mixed.txt", fixture("mixed.in"));
    const Finished fresh = tabulate(dir.path, {"--sav=study.sav", "mixed.txt"}, "", {.umask = 022});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(mode_of(dir / "study.sav"), 0600);
    EXPECT_EQ(read_file(dir / "study.sav").substr(92, 17), "02 Jan 7000:00:00");

    write_file(dir / "shared.sav", "earlier study");
    ASSERT_EQ(::chmod((dir / "shared.sav").c_str(), 0640), 0);
    const Finished replaced = tabulate(dir.path, {"--sav=shared.sav", "mixed.txt"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(read_file(dir / "shared.sav"), read_file(dir / "study.sav"));
    EXPECT_EQ(mode_of(dir / "shared.sav"), 0640);

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("elsewhere.sav", dir / "link.sav");
    ASSERT_EQ(::link((dir / "shared.sav").c_str(), (dir / "hard.sav").c_str()), 0);
    write_file(dir / "out.txt", "earlier output");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
        std::optional<std::filesystem::path> output_to;
    };
    for (const Case& c : std::to_array<Case>({
             {{"--sav=fifo", "mixed.txt"}, "dass42-csv: fifo: not a regular file; it is left as it is\n", {}},
             {{"--sav=link.sav", "mixed.txt"},
              "dass42-csv: link.sav: a symbolic link to elsewhere.sav; it is left as it is\n",
              {}},
             {{"-o", "shared.sav", "--sav=hard.sav", "mixed.txt"},
              "dass42-csv: hard.sav: is also the file of '--output'; both are left as they are\n",
              {}},
             {{"--sav=out.txt", "mixed.txt"},
              "dass42-csv: out.txt: is also standard output; both are left as they are\n",
              dir / "out.txt"},
         })) {
        const Finished refused = tabulate(dir.path, c.arguments, "", {.output_to = c.output_to});
        EXPECT_EQ(refused.status, 2) << c.arguments.front();
        EXPECT_EQ(refused.err, c.err);
    }
    EXPECT_EQ(read_file(dir / "out.txt"), "earlier output");
    EXPECT_EQ(read_file(dir / "hard.sav"), read_file(dir / "study.sav"));
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"fifo", "hard.sav", "link.sav", "mixed.txt", "out.txt",
                                                           "shared.sav", "study.sav"}));
}

} // namespace
} // namespace dass42::test
