#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "report/result_file.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using test::all_answers;
using test::entries;
using test::fixture;
using test::mode_of;
using test::read_file;
using test::ScratchDir;
using test::write_file;

const Participant ann{"Ann", "Lee", "01/02/2015"};
const Responses ones = all_answers(1);
const ScaleScores fourteens{.depression = 14, .anxiety = 14, .stress = 14};

std::string rendered(const Participant& participant, const Responses& responses, const ScaleScores& scores)
{
    std::ostringstream out;
    write_result_file(out, participant, responses, scores);
    return out.str();
}

TEST(ResultFile, RecordsDetailsEveryAnswerTotalsAndLabels)
{
    EXPECT_EQ(rendered(ann, ones, fourteens), fixture("all_ones.dass42result.txt"));
}

TEST(ResultFile, EmptyDetailsGiveALineOfTwoTabs)
{
    EXPECT_TRUE(rendered({}, ones, fourteens).starts_with("\t\t\n \n Q1: "));
}

TEST(ResultFile, AnswersAreWrittenAsStored)
{
    Responses responses;
    answer(responses, 1) = 7;
    answer(responses, 2) = -1;
    const std::string text = rendered(ann, responses, {});
    EXPECT_NE(text.find(" \n Q1: I found myself getting upset by quite trival things\t7\n"), std::string::npos);
    EXPECT_NE(text.find(" \n Q2: I was aware of dryness of my mouth\t-1\n"), std::string::npos);
}

TEST(ResultFile, ExtremelySevereAnxietyIsFollowedByFourEmptyLinesAndTheClosing)
{
    const std::string text = rendered(ann, ones, {.depression = 0, .anxiety = 42, .stress = 0});
    EXPECT_TRUE(text.ends_with("\n\t Anxiety Diagnosis: Extremely Severe ANXIETY\n\n\n"
                               "\n\nThank you for completing the DASS-42  v3"));
}

// A new record is readable by its owner alone, however loose the umask,
// and narrower where the umask asks; the process umask is left as it was.
TEST(ResultFile, NewFileIsPrivateToItsOwner)
{
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    for (const Case c : {Case{000, 0600}, Case{022, 0600}, Case{002, 0600}, Case{077, 0600}, Case{0277, 0400}}) {
        const ScratchDir dir;
        const mode_t previous = ::umask(c.umask);
        const std::error_code error = save_result_file(dir / "dass42result.txt", ann, ones, fourteens);
        const mode_t umask_after = ::umask(previous);
        ASSERT_FALSE(error) << error.message();

        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
        EXPECT_EQ(mode_of(dir / "dass42result.txt"), c.mode) << std::oct << "umask " << c.umask;
        EXPECT_EQ(umask_after, c.umask) << "the save must not leave the umask changed";
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    }
}

// A replaced file keeps the permission bits its owner gave it, whatever
// the umask: narrower or wider than a new file's.
TEST(ResultFile, ReplacedFileKeepsItsMode)
{
    struct Case {
        mode_t earlier;
        mode_t umask;
    };
    for (const Case c :
         {Case{0640, 022}, Case{0600, 022}, Case{0400, 022}, Case{0644, 077}, Case{0666, 002}, Case{0664, 000}}) {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        ASSERT_EQ(::chmod((dir / "dass42result.txt").c_str(), c.earlier), 0);
        const mode_t previous = ::umask(c.umask);
        const std::error_code error = save_result_file(dir / "dass42result.txt", ann, ones, fourteens);
        ::umask(previous);
        ASSERT_FALSE(error) << error.message();

        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
        EXPECT_EQ(mode_of(dir / "dass42result.txt"), c.earlier) << std::oct << c.earlier;
    }
}

// A link at the name is replaced by the record, not followed: whoever can
// write the directory cannot send the answers elsewhere, nor lend the
// record another file's access.
TEST(ResultFile, SymbolicLinkAtTheNameIsReplacedNotFollowed)
{
    const ScratchDir dir;
    write_file(dir / "elsewhere", "not to be touched");
    ASSERT_EQ(::chmod((dir / "elsewhere").c_str(), 0644), 0);
    std::filesystem::create_symlink("elsewhere", dir / "dass42result.txt");

    ASSERT_FALSE(save_result_file(dir / "dass42result.txt", ann, ones, fourteens));

    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "dass42result.txt")));
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(mode_of(dir / "dass42result.txt"), 0600);
    EXPECT_EQ(read_file(dir / "elsewhere"), "not to be touched");
}

// Runs body in a child process, where a limit or a signal handler cannot
// touch the test itself; returns its exit status, or -1 if it did not exit.
template <typename Body>
int in_child(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int limit_file_size(rlim_t bytes)
{
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A save that fails once the file is open: a file size limit (which binds
// root too) refuses the record at once, or cuts a write short and refuses
// the rest. The error comes back, the earlier file stays whole and no
// temporary is left.
TEST(ResultFile, SaveFailingPartWayLeavesTheEarlierFileAndNoTemporary)
{
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{1000}}) {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        const int status = in_child([&] {
            static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
            if (limit_file_size(limit) != 0) {
                return 100;
            }
            return save_result_file(dir / "dass42result.txt", ann, ones, fourteens).value();
        });
        EXPECT_EQ(status, EFBIG) << "limit " << limit;
        EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results") << "limit " << limit;
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"}) << "limit " << limit;
    }
}

volatile std::sig_atomic_t ending_signals_held = 0;

// Runs inside the save, at its refused write, while the temporary exists.
void note_ending_signals(int /*signal*/)
{
    sigset_t blocked{};
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    const bool held = sigismember(&blocked, SIGINT) == 1 && sigismember(&blocked, SIGTERM) == 1 &&
                      sigismember(&blocked, SIGHUP) == 1 && sigismember(&blocked, SIGQUIT) == 1;
    ending_signals_held = held ? 1 : 0;
}

// While the temporary exists, the signals that end a run are held back,
// so that one arriving then cannot leave the temporary behind; after the
// save they take effect again. The file size limit's own signal looks at
// the mask from inside the save.
TEST(ResultFile, SignalsThatEndARunWaitWhileTheTemporaryExists)
{
    const ScratchDir dir;
    const int status = in_child([&] {
        static_cast<void>(std::signal(SIGXFSZ, note_ending_signals));
        if (limit_file_size(0) != 0) {
            return 100;
        }
        static_cast<void>(save_result_file(dir / "dass42result.txt", ann, ones, fourteens));
        sigset_t after{};
        sigprocmask(SIG_BLOCK, nullptr, &after);
        const bool released = sigismember(&after, SIGINT) == 0 && sigismember(&after, SIGTERM) == 0 &&
                              sigismember(&after, SIGHUP) == 0 && sigismember(&after, SIGQUIT) == 0;
        return (ending_signals_held != 0 ? 1 : 0) + (released ? 2 : 0);
    });
    EXPECT_EQ(status, 3) << "1: held during the save, 2: released after it";
    EXPECT_TRUE(entries(dir.path).empty());
}

TEST(ResultFile, SaveReplacesALongerFileWhole)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", std::string(10000, 'x'));
    ASSERT_FALSE(save_result_file(dir / "dass42result.txt", ann, ones, fourteens));
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
}

TEST(ResultFile, FailedSaveLeavesWhatWasThereAndNoTemporary)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "dass42result.txt");
    write_file(dir / "dass42result.txt" / "kept", "earlier");

    const std::error_code error = save_result_file(dir / "dass42result.txt", ann, ones, fourteens);

    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    EXPECT_EQ(read_file(dir / "dass42result.txt" / "kept"), "earlier");
}

TEST(ResultFile, SaveIntoAMissingDirectoryFails)
{
    const ScratchDir dir;
    EXPECT_EQ(save_result_file(dir / "absent" / "dass42result.txt", ann, ones, fourteens),
              std::errc::no_such_file_or_directory);
    EXPECT_TRUE(entries(dir.path).empty());
}

} // namespace
} // namespace dass42
