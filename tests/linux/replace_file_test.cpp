#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/events.hpp"
#include "platform/replace_file.hpp"
#include "posix_support.hpp"
#include "seccomp_refusal.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using test::entries;
using test::mode_of;
using test::read_file;
using test::ScratchDir;
using test::write_file;

const std::string record = "the new record\n";

::testing::AssertionResult replaced(const std::filesystem::path& target)
{
    const Replacement replacement = replace_file(target, record);
    if (!replacement.in_place || replacement.error) {
        return ::testing::AssertionFailure() << "not replaced: " << replacement.error.message();
    }
    return ::testing::AssertionSuccess();
}

// Runs body in a child process, where a limit, a signal handler or a
// seccomp filter cannot touch the test itself; returns its exit status,
// or -1 if it did not exit.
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

// A failed write is the replacement's for good: a later write that
// would succeed adds nothing and returns the first error, and the commit
// fails with it. A file-size limit fails the first write part way; the
// second is made once it is lifted. The named temporary shows what the
// file holds before the commit.
TEST(ReplaceFile, AWriteAfterAFailedWriteAddsNothingAndReturnsTheFirstError)
{
    if (!test::filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to refuse unnamed files; this system installs none";
    }
    const ScratchDir dir;
    write_file(dir / "result", "earlier");
    const int status = in_child([&] {
        static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit four_bytes = limit;
        four_bytes.rlim_cur = 4;
        if (::setrlimit(RLIMIT_FSIZE, &four_bytes) != 0 || !test::refuse(test::no_unnamed_files)) {
            return 100;
        }
        ReplacementFile file = open_replacement(dir / "result");
        const std::error_code first = write_replacement(file, "12345678");
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::error_code second = write_replacement(file, "abcd");
        const std::vector<std::string> names = entries(dir.path);
        if (names.size() != 2 || read_file(dir / names[1]) != "1234") {
            return 101;
        }
        const Replacement saved = commit_replacement(file);
        return first == std::errc::file_too_large && second == first && !saved.in_place && saved.error == first
                   ? EXIT_SUCCESS
                   : EXIT_FAILURE;
    });
    EXPECT_EQ(status, EXIT_SUCCESS);
    EXPECT_EQ(read_file(dir / "result"), "earlier");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
}

// A new file is readable by its owner alone, however loose the umask,
// and narrower where the umask asks; the process umask is left as it was.
TEST(ReplaceFile, NewFileIsPrivateToItsOwner)
{
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    for (const Case c : {Case{000, 0600}, Case{022, 0600}, Case{002, 0600}, Case{077, 0600}, Case{0277, 0400}}) {
        const ScratchDir dir;
        const mode_t previous = ::umask(c.umask);
        const bool done = replaced(dir / "result");
        const mode_t umask_after = ::umask(previous);
        ASSERT_TRUE(done);

        EXPECT_EQ(read_file(dir / "result"), record);
        EXPECT_EQ(mode_of(dir / "result"), c.mode) << std::oct << "umask " << c.umask;
        EXPECT_EQ(umask_after, c.umask) << "the replacement must not leave the umask changed";
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
    }
}

// The runner's own file keeps its permission bits, whatever the umask,
// narrower or wider than a new file's; the set-id and sticky bits are not
// permission bits and are not kept.
TEST(ReplaceFile, RunnersOwnFileKeepsItsPermissionBits)
{
    struct Case {
        mode_t earlier;
        mode_t umask;
        mode_t kept;
    };
    for (const Case c : {Case{0640, 022, 0640}, Case{0600, 022, 0600}, Case{0400, 022, 0400}, Case{0644, 077, 0644},
                         Case{0666, 002, 0666}, Case{0664, 000, 0664}, Case{04755, 022, 0755}, Case{02770, 022, 0770},
                         Case{01644, 022, 0644}}) {
        const ScratchDir dir;
        write_file(dir / "result", "earlier");
        ASSERT_EQ(::chmod((dir / "result").c_str(), c.earlier), 0);
        const mode_t previous = ::umask(c.umask);
        const bool done = replaced(dir / "result");
        ::umask(previous);
        ASSERT_TRUE(done);

        EXPECT_EQ(read_file(dir / "result"), record);
        EXPECT_EQ(mode_of(dir / "result"), c.kept) << std::oct << c.earlier;
    }
}

// A link at the name is replaced, not followed: whoever can write the
// directory cannot send the content elsewhere, nor lend the new file
// another file's access.
TEST(ReplaceFile, SymbolicLinkAtTheNameIsReplacedNotFollowed)
{
    const ScratchDir dir;
    write_file(dir / "elsewhere", "not to be touched");
    ASSERT_EQ(::chmod((dir / "elsewhere").c_str(), 0644), 0);
    std::filesystem::create_symlink("elsewhere", dir / "result");

    ASSERT_TRUE(replaced(dir / "result"));

    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "result")));
    EXPECT_EQ(read_file(dir / "result"), record);
    EXPECT_EQ(mode_of(dir / "result"), 0600);
    EXPECT_EQ(read_file(dir / "elsewhere"), "not to be touched");
}

int limit_file_size(rlim_t bytes)
{
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A replacement that fails once the file is open: a file size limit
// (which binds root too) refuses the content at once, or cuts a write
// short and refuses the rest. The error comes back, the earlier file stays
// whole and nothing is left, by the unnamed way and the named one alike.
TEST(ReplaceFile, FailingPartWayLeavesTheEarlierFileAndNothingElse)
{
    if (!test::filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to refuse unnamed files; this system installs none";
    }
    const std::string content(4000, 'x');
    for (const bool unnamed : {true, false}) {
        for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{1000}}) {
            const ScratchDir dir;
            write_file(dir / "result", "earlier");
            const int status = in_child([&] {
                static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
                if (limit_file_size(limit) != 0 || (!unnamed && !test::refuse(test::no_unnamed_files))) {
                    return 100;
                }
                const Replacement replacement = replace_file(dir / "result", content);
                return replacement.in_place ? 101 : replacement.error.value();
            });
            EXPECT_EQ(status, EFBIG) << "limit " << limit << (unnamed ? ", unnamed" : ", named");
            EXPECT_EQ(read_file(dir / "result"), "earlier") << "limit " << limit;
            EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"}) << "limit " << limit;
        }
    }
}

// Where the file system has no unnamed files the named temporary is used,
// beside the target and not in $TMPDIR: with $TMPDIR on another file
// system, a file made there could never be renamed into place.
TEST(ReplaceFile, TemporaryIsMadeBesideTheTargetNotInTmpdir)
{
    if (!test::filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to refuse unnamed files; this system installs none";
    }
    const ScratchDir elsewhere("/dev/shm");
    const ScratchDir dir;
    struct stat shm {};
    struct stat here {};
    if (::stat(elsewhere.path.c_str(), &shm) != 0 || ::stat(dir.path.c_str(), &here) != 0 ||
        shm.st_dev == here.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    }
    for (const bool unnamed : {true, false}) {
        write_file(dir / "result", "earlier");
        const int status = in_child([&] {
            if (::setenv("TMPDIR", elsewhere.path.c_str(), 1) != 0 ||
                (!unnamed && !test::refuse(test::no_unnamed_files))) {
                return 100;
            }
            const Replacement replacement = replace_file(dir / "result", record);
            return replacement.in_place && !replacement.error ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << (unnamed ? "unnamed" : "named");
        EXPECT_EQ(read_file(dir / "result"), record);
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
        EXPECT_TRUE(entries(elsewhere.path).empty());
    }
}

// Holds nest: a signal sent while two are held waits for the outer one
// to end, not the inner.
TEST(EventHold, HoldsNestAndTheOutermostLetsTheEventsThrough)
{
    static volatile std::sig_atomic_t arrived = 0;
    const int status = in_child([] {
        static_cast<void>(std::signal(SIGUSR1, [](int) { arrived = 1; }));
        bool held_by_inner = false;
        {
            const EventHold outer;
            {
                const EventHold inner;
                held_by_inner = ::raise(SIGUSR1) == 0;
                held_by_inner = held_by_inner && arrived == 0 && !inner.error && !outer.error;
            }
            if (!held_by_inner || arrived != 0) {
                return 1;
            }
        }
        return arrived == 1 ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

// A FIFO, a socket or a device at the name is no file to replace: the
// save is refused before any file exists, and the FIFO stays.
TEST(ReplaceFile, WhatIsNoRegularFileIsRefused)
{
    const ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "result").c_str(), 0600), 0);
    const Replacement fifo = replace_file(dir / "result", record);
    EXPECT_FALSE(fifo.in_place);
    EXPECT_EQ(fifo.error, ReplacementRefusal::not_a_regular_file);
    EXPECT_EQ(fifo.error.message(), "not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "result"));
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result"});
}

} // namespace
} // namespace dass42
