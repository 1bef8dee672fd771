// The result file as the built program saves it, tried as a hostile or
// unlucky user would: other accounts' files, file systems that refuse to
// set access, directories that cannot be read, signals during the save.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "posix_support.hpp"
#include "run_program.hpp"
#include "support.hpp"
#include "traced.hpp"

namespace dass42::test {
namespace {

constexpr const char* acl_attribute = "system.posix_acl_access";

// Accounts that exist only as numbers: nobody else's files are involved.
constexpr Account participant{.uid = 1234, .gid = 1234};
constexpr uid_t other_user = 4321;
constexpr gid_t team = 4321;

bool running_as_root()
{
    return ::geteuid() == 0;
}

struct FileInfo {
    mode_t mode;
    uid_t uid;
    gid_t gid;
};

std::optional<FileInfo> info_of(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileInfo{.mode = info.st_mode & 07777, .uid = info.st_uid, .gid = info.st_gid};
}

std::string acl_of(const std::filesystem::path& path)
{
    std::array<char, 256> value{};
    const ssize_t size = ::getxattr(path.c_str(), acl_attribute, value.data(), value.size());
    return size > 0 ? std::string(value.data(), static_cast<std::size_t>(size)) : std::string{};
}

// An ACL as Linux keeps it in its extended attribute: a version, then an
// entry a line, each a tag, permissions and an id, every number
// little-endian whatever the processor.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
constexpr std::uint32_t no_id = 0xFFFFFFFF;
constexpr std::uint16_t owner = 0x01;
constexpr std::uint16_t named_user = 0x02;
constexpr std::uint16_t owning_group = 0x04;
constexpr std::uint16_t mask = 0x10;
constexpr std::uint16_t others = 0x20;

std::string acl_bytes(std::initializer_list<AclEntry> entries)
{
    std::string bytes;
    const auto put = [&](auto value) {
        for (std::size_t byte = 0; byte < sizeof value; ++byte) {
            bytes += static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * byte)) & 0xFFU);
        }
    };
    put(std::uint32_t{2}); // the format's version
    for (const AclEntry& entry : entries) {
        put(entry.tag);
        put(entry.permissions);
        put(entry.id);
    }
    return bytes;
}

// What `setfacl -m u:4321:r` gives a 0600 file.
std::string acl_letting_other_user_read()
{
    return acl_bytes({{owner, 6, no_id},
                      {named_user, 4, other_user},
                      {owning_group, 0, no_id},
                      {mask, 4, no_id},
                      {others, 0, no_id}});
}

// What `setfacl -d -m u:4321:rw` gives a 0777 directory: every file made
// in it inherits an access ACL naming user 4321.
std::string default_acl_naming_other_user()
{
    return acl_bytes({{owner, 7, no_id},
                      {named_user, 6, other_user},
                      {owning_group, 7, no_id},
                      {mask, 7, no_id},
                      {others, 7, no_id}});
}

struct Earlier {
    mode_t mode;
    uid_t uid;
    gid_t gid;
    bool acl = false;
};

// The saved file's ACL: none, exactly the earlier file's, or one the
// directory's default gave it.
enum class Acl { None, Earlier, Inherited };

struct AccessCase {
    std::string name;
    std::optional<Earlier> earlier;
    std::optional<Account> runner; // root if not given
    std::vector<Refusal> refused;
    FileInfo saved;
    Acl acl = Acl::None;
    bool directory_default_acl = false;
};

const Refusal fchmod_unsupported{SYS_fchmod, ENOSYS};
const Refusal fchown_refused{SYS_fchown, EPERM};
const Refusal acl_unsupported{SYS_fsetxattr, EOPNOTSUPP};
const Refusal acl_not_removable{SYS_fremovexattr, EIO};
const Refusal acl_unreadable{SYS_fgetxattr, EIO};
const Refusal no_extended_attributes{SYS_fgetxattr, EOPNOTSUPP};
const Refusal no_extended_attributes_to_remove{SYS_fremovexattr, EOPNOTSUPP};

// Every case runs the whole program as root or as the participant, and
// checks the saved file's content, mode, owner and group, and that
// nothing else is left in the directory.
const auto access_cases = std::to_array<AccessCase>({
    {"new file, root", std::nullopt, std::nullopt, {}, {0600, 0, 0}},
    {"new file, participant", std::nullopt, participant, {}, {0600, participant.uid, participant.gid}},
    {"root's own file keeps its bits and group", Earlier{0640, 0, team}, std::nullopt, {}, {0640, 0, team}},
    {"participant's own file keeps its bits",
     Earlier{0664, participant.uid, participant.gid},
     participant,
     {},
     {0664, participant.uid, participant.gid}},
    {"another account's 0666 file lends nothing to root",
     Earlier{0666, other_user, team},
     std::nullopt,
     {},
     {0600, 0, 0}},
    {"another account's 0666 file lends nothing to the participant",
     Earlier{0666, other_user, team},
     participant,
     {},
     {0600, participant.uid, participant.gid}},
    {"a group the participant may not set gets no more than others",
     Earlier{0640, participant.uid, team},
     participant,
     {},
     {0600, participant.uid, participant.gid}},
    {"a group that cannot be set gets what others get",
     Earlier{0644, 0, team},
     std::nullopt,
     {fchown_refused},
     {0644, 0, 0}},
    {"bits that cannot be set leave the file private",
     Earlier{0644, 0, team},
     std::nullopt,
     {fchmod_unsupported},
     {0600, 0, team}},
    {"neither owner calls nor bits: saved private",
     Earlier{0644, 0, team},
     std::nullopt,
     {fchown_refused, fchmod_unsupported},
     {0600, 0, 0}},
    {"set-id and sticky bits are not lent", Earlier{06755, 0, 0}, std::nullopt, {}, {0755, 0, 0}},
    {"an ACL is kept", Earlier{0640, 0, 0, true}, std::nullopt, {}, {0640, 0, 0}, Acl::Earlier},
    {"an ACL that could not be read leaves the owner's bits alone",
     Earlier{0644, 0, 0},
     std::nullopt,
     {acl_unreadable},
     {0600, 0, 0}},
    {"a file system without extended attributes has no ACL to read, and the bits are kept",
     Earlier{0644, 0, 0},
     std::nullopt,
     {no_extended_attributes},
     {0644, 0, 0}},
    {"a file system without extended attributes refuses removing one too, and the bits are kept",
     Earlier{0644, 0, 0},
     std::nullopt,
     {no_extended_attributes, no_extended_attributes_to_remove},
     {0644, 0, 0}},
    {"an ACL is not set where its group could not be kept",
     Earlier{0640, 0, team, true},
     std::nullopt,
     {fchown_refused},
     {0600, 0, 0}},
    {"the participant's own file the participant may not read still lends its bits",
     Earlier{0200, participant.uid, participant.gid},
     participant,
     {},
     {0200, participant.uid, participant.gid}},
    {"an ACL that cannot be set still leaves the owner's own bits",
     Earlier{0700, 0, 0, true},
     std::nullopt,
     {acl_unsupported},
     {0700, 0, 0}},
    {"a directory's default ACL does not widen the participant's own 0660 file",
     Earlier{0660, participant.uid, participant.gid},
     participant,
     {},
     {0660, participant.uid, participant.gid},
     Acl::None,
     true},
    {"a directory's default ACL gives way to the earlier file's own",
     Earlier{0640, 0, 0, true},
     std::nullopt,
     {},
     {0640, 0, 0},
     Acl::Earlier,
     true},
    {"an inherited ACL that cannot be removed leaves the owner's bits alone",
     Earlier{0660, 0, 0},
     std::nullopt,
     {acl_not_removable},
     {0600, 0, 0},
     Acl::Inherited,
     true},
    {"an ACL that cannot be set leaves the owner's bits alone",
     Earlier{0600, 0, 0, true},
     std::nullopt,
     {acl_unsupported},
     {0600, 0, 0}},
});

TEST(Saving, AccessComesOnlyFromTheRunnersOwnEarlierFileAndNeverCostsTheSave)
{
    if (!running_as_root()) {
        GTEST_SKIP() << "needs root, to make other accounts' files and run as another account";
    }
    std::size_t skipped = 0;
    for (const AccessCase& c : access_cases) {
        if (!c.refused.empty() && !filters_work()) {
            ++skipped;
            continue;
        }
        const ScratchDir dir;
        // Writable by the participant, as a shared directory would be.
        ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
        const std::filesystem::path result = dir / "dass42result.txt";
        if (c.earlier) {
            write_file(result, "earlier results");
            ASSERT_EQ(::chown(result.c_str(), c.earlier->uid, c.earlier->gid), 0) << c.name;
            if (c.earlier->acl) {
                const std::string acl = acl_letting_other_user_read();
                ASSERT_EQ(::setxattr(result.c_str(), acl_attribute, acl.data(), acl.size(), 0), 0)
                    << c.name << ": " << std::strerror(errno);
            }
            // After the ACL, whose mask the group bits then set.
            ASSERT_EQ(::chmod(result.c_str(), c.earlier->mode), 0) << c.name;
        }
        const std::string earlier_acl = acl_of(result);
        // Set once the earlier file is made, which is to have an ACL only
        // where the case gives it one.
        if (c.directory_default_acl) {
            const std::string acl = default_acl_naming_other_user();
            ASSERT_EQ(::setxattr(dir.path.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0)
                << c.name << ": " << std::strerror(errno);
        }
        const Finished finished =
            run_program(dir.path, fixture("all_ones.in"), {.umask = 022, .account = c.runner, .refused = c.refused});

        EXPECT_EQ(finished.status, 0) << c.name << ": " << finished.err;
        EXPECT_EQ(read_file(result), fixture("all_ones.dass42result.txt")) << c.name;
        const std::optional<FileInfo> saved = info_of(result);
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(saved->mode, c.saved.mode) << c.name << std::oct << ": mode " << saved->mode;
        EXPECT_EQ(saved->uid, c.saved.uid) << c.name;
        EXPECT_EQ(saved->gid, c.saved.gid) << c.name;
        switch (c.acl) {
        case Acl::None: EXPECT_EQ(acl_of(result), "") << c.name; break;
        case Acl::Earlier:
            EXPECT_NE(earlier_acl, "") << c.name;
            EXPECT_EQ(acl_of(result), earlier_acl) << c.name;
            break;
        case Acl::Inherited: EXPECT_NE(acl_of(result), "") << c.name; break;
        }
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"}) << c.name;
    }
    if (skipped > 0) {
        GTEST_SKIP() << skipped << " cases need a seccomp filter, to refuse a call; this system installs none";
    }
}

// Where the directory cannot hold a file without a name, the named
// temporary beside the result is used, with the same access rules.
// Whatever the reason the file system gives: no such files (EOPNOTSUPP),
// a kernel older than them (EISDIR), or flags it does not know (EINVAL).
TEST(Saving, WithoutUnnamedFilesTheNamedTemporaryIsUsed)
{
    if (!filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to refuse unnamed files; this system installs none";
    }
    for (const int error : {EOPNOTSUPP, EISDIR, EINVAL}) {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        ASSERT_EQ(::chmod((dir / "dass42result.txt").c_str(), 0640), 0);
        std::vector<Refusal> refused = no_unnamed_files;
        refused.front().error = error;
        const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.refused = refused});
        EXPECT_EQ(finished.status, 0) << std::strerror(error) << ": " << finished.err;
        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
        EXPECT_EQ(mode_of(dir / "dass42result.txt"), 0640);
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    }
}

// Without /proc (a bare chroot, a container that mounts none) an unnamed
// file could never be given a name: the named temporary is used.
TEST(Saving, WithoutProcTheNamedTemporaryIsUsed)
{
#ifdef DASS42_SANITIZED
    GTEST_SKIP() << "LeakSanitizer needs /proc to look at the program's threads";
#endif
    if (!can_hide_proc()) {
        GTEST_SKIP() << "needs root and a mount namespace of its own, to mount an empty /proc";
    }
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.without_proc = true});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

// An earlier file larger than a 32-bit size can say still lends its
// access: on a 32-bit processor, looking at it must not fail for its size.
TEST(Saving, LargeEarlierFileLendsItsAccessToo)
{
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    std::filesystem::resize_file(dir / "dass42result.txt", std::uintmax_t{3} << 30U); // sparse: no disk taken
    ASSERT_EQ(::chmod((dir / "dass42result.txt").c_str(), 0640), 0);
    const Finished finished = run_program(dir.path, fixture("all_ones.in"));
    EXPECT_EQ(finished.status, 0) << finished.err;
    // Its size first: a 3 GiB file left in place is not read to be compared.
    const std::string saved = fixture("all_ones.dass42result.txt");
    ASSERT_EQ(std::filesystem::file_size(dir / "dass42result.txt"), saved.size());
    EXPECT_EQ(read_file(dir / "dass42result.txt"), saved);
    EXPECT_EQ(mode_of(dir / "dass42result.txt"), 0640);
}

// A drop-box the participant may write and search but not list: the
// directory cannot be opened to be flushed, and that is no failure.
TEST(Saving, DirectoryThatCannotBeReadIsAnOrdinaryPlaceToSave)
{
    if (!running_as_root()) {
        GTEST_SKIP() << "needs root, to run as an account the directory does not let read";
    }
    const ScratchDir dir;
    ASSERT_EQ(::chown(dir.path.c_str(), participant.uid, participant.gid), 0);
    ASSERT_EQ(::chmod(dir.path.c_str(), 0300), 0);
    const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.account = participant});
    EXPECT_EQ(finished.status, 0) << finished.err;
    EXPECT_EQ(finished.err, "");
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

// Giving the unnamed file a name may be refused for other reasons than a
// taken name (a file system that allows no links, a security module):
// the record is then saved through a named temporary instead, written and
// lent its access anew, whether or not an earlier file stands there.
TEST(Saving, RefusedNamingOfTheUnnamedFileFallsBackToANamedTemporary)
{
    if (!filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to refuse the naming; this system installs none";
    }
    for (const bool earlier : {false, true}) {
        const ScratchDir dir;
        if (earlier) {
            write_file(dir / "dass42result.txt", "earlier results");
            ASSERT_EQ(::chmod((dir / "dass42result.txt").c_str(), 0640), 0);
        }
        const Finished finished =
            run_program(dir.path, fixture("all_ones.in"), {.refused = {Refusal{SYS_linkat, EPERM}}});
        EXPECT_EQ(finished.status, 0) << finished.err;
        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
        EXPECT_EQ(mode_of(dir / "dass42result.txt"), earlier ? 0640 : 0600);
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    }
}

// The flush after the rename needs the directory open. Only a directory
// the runner may not read (permission refused) is an ordinary place
// without that flush; any other failure to open it, the directory removed
// since the rename included, is a failed flush of a saved record.
TEST(Saving, DirectoryThatCannotBeOpenedFailsTheFlushUnlessPermissionIsWhy)
{
    if (!filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to make the directory's open fail; this system installs none";
    }
    struct Case {
        int error;
        int status;
        std::string err;
    };
    const std::string flush_failed =
        "dass42: results saved to dass42result.txt, but the directory could not be flushed: ";
    for (const Case& c : {Case{EIO, 1, flush_failed + "Input/output error\n"},
                          Case{ENOENT, 1, flush_failed + "No such file or directory\n"},
                          Case{EMFILE, 1, flush_failed + "Too many open files\n"}, Case{EACCES, 0, ""}}) {
        const ScratchDir dir;
        // Only the directory's own open, read-only: not the unnamed file's,
        // which names the directory too but to write.
        const Refusal directory_open{.syscall = SYS_openat,
                                     .error = c.error,
                                     .argument = 2,
                                     .flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_LARGEFILE,
                                     .exact = true};
        const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.refused = {directory_open}});
        EXPECT_EQ(finished.status, c.status) << std::strerror(c.error);
        EXPECT_EQ(finished.err, c.err);
        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    }
}

// In an append-only directory a file can be added but not renamed over
// another or removed. A first save takes the result's name at once (the
// unnamed file's; the portable save's must be renamed, and cannot); a
// later one cannot replace it, and says where its copy of the record is.
TEST(Saving, AppendOnlyDirectoryNamesTheCopyItCannotRemove)
{
    const ScratchDir dir;
    const AppendOnly append_only(dir.path);
    if (!append_only.set) {
        GTEST_SKIP() << "needs root and a file system with an append-only flag (ext4, xfs, btrfs)";
    }
    const Finished first = run_program(dir.path, fixture("all_ones.in"));
    if (portable_save()) {
        // The portable save's temporary is named from the start, and no
        // rename is allowed here: even a first save leaves its copy.
        EXPECT_EQ(first.status, 1);
        const std::vector<std::string> copy = entries(dir.path);
        ASSERT_EQ(copy.size(), 1U);
        EXPECT_EQ(first.err, "dass42: could not save results to dass42result.txt: Operation not permitted; a copy "
                             "remains as " +
                                 copy[0] + "\n");
        EXPECT_EQ(read_file(dir / copy[0]), fixture("all_ones.dass42result.txt"));
        return;
    }
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});

    const Finished second = run_program(dir.path, fixture("mixed.in"));
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    const std::vector<std::string> left = entries(dir.path);
    ASSERT_EQ(left.size(), 2U);
    EXPECT_EQ(left[1].size(), std::string("dass42result.txt.XXXXXX").size()) << left[1];
    EXPECT_EQ(second.err, "dass42: could not save results to dass42result.txt: Operation not permitted; a copy "
                          "remains as " +
                              left[1] + "\n");
    EXPECT_EQ(read_file(dir / left[1]), fixture("mixed.dass42result.txt"));
}

// The call that gives the save's temporary its name: the link of the
// unnamed file, or, in the portable save, the temporary's exclusive
// create; and a line of strace's that makes it.
const std::string naming_call = portable_save() ? "openat" : "linkat";

bool names_the_temporary(const std::string& line)
{
    return line.starts_with(naming_call + "(") && line.find("\"dass42result.txt.") != std::string::npos &&
           (!portable_save() || line.find("O_EXCL") != std::string::npos);
}

// What a traced run leaves beside the result.
const std::vector<std::string> traced_files{"dass42result.txt", "err", "screen"};

// Where the save must use a named temporary and it fails, the temporary
// is removed before any held signal takes effect. This shows only because
// the hold ends after the temporary is gone: were the two ended the other
// way round, SIGTERM, arriving during the failing flush, would end the
// run the moment it was released and leave the temporary behind.
TEST(Saving, SignalHeldDuringAFailedSaveLeavesNoTemporary)
{
    if (!strace_works() || !filters_work()) {
        GTEST_SKIP() << "needs strace, ptrace and a seccomp filter, to fail a named temporary's flush";
    }
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    Traced traced(dir.path, {.options = {"inject=fsync:error=EIO:signal=SIGTERM:when=1"}, .refused = no_unnamed_files});
    EXPECT_TRUE(ended(traced.wait(), SIGTERM));
    EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
    EXPECT_EQ(entries(dir.path), traced_files);
}

// Once the record is in place the results are saved; a directory flush
// that fails says so, but not as a lost save. EINVAL is a file system
// that cannot flush a directory, and no failure.
TEST(Saving, FailedDirectoryFlushIsReportedAsSuchAfterTheSave)
{
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to make the directory's flush fail";
    }
    struct Case {
        std::string error;
        int status;
        std::string err;
    };
    for (const Case& c : {Case{"EIO", 1,
                               "dass42: results saved to dass42result.txt, but the directory could not be flushed: "
                               "Input/output error\n"},
                          Case{"EINVAL", 0, ""}}) {
        const ScratchDir dir;
        Traced traced(dir.path, {.options = {"inject=fsync:error=" + c.error + ":when=2"}});
        const std::optional<int> status = traced.wait();
        ASSERT_TRUE(status && WIFEXITED(*status)) << c.error;
        EXPECT_EQ(WEXITSTATUS(*status), c.status) << c.error;
        EXPECT_EQ(read_file(dir / "err"), c.err) << c.error;
        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt")) << c.error;
        EXPECT_EQ(entries(dir.path), traced_files) << c.error;
    }
}

// The temporary name the unnamed file gets is tried afresh while the one
// tried is taken: a name found taken (EEXIST, injected on the first try
// only) costs nothing, and the next try is another name.
TEST(Saving, TakenTemporaryNameIsTriedAgainUnderAnother)
{
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to make a name look taken";
    }
    std::size_t first_name = 0;
    {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        Traced traced(dir.path, {.options = {"trace=" + naming_call}, .recorded = true});
        ASSERT_TRUE(ended(traced.wait(), 0, 0));
        first_name = ordinal_of(dir.path, naming_call, names_the_temporary);
        ASSERT_GT(first_name, 0U);
    }
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    Traced traced(dir.path, {.options = {"trace=" + naming_call,
                                         "inject=" + naming_call + ":error=EEXIST:when=" + std::to_string(first_name)},
                             .recorded = true});
    const std::optional<int> status = traced.wait();
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0) << read_file(dir / "err");
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    std::vector<std::string> names;
    for (const std::string& call : recorded_calls(dir.path)) {
        const std::size_t name = call.find("\"dass42result.txt.");
        if (names_the_temporary(call)) {
            names.push_back(call.substr(name, call.find('"', name + 1) - name));
        }
    }
    ASSERT_EQ(names.size(), 2U);
    EXPECT_NE(names[0], names[1]) << "the second try must name another file";
}

// Every name taken, as a directory flooded with files of those names would
// make it: the tries end, the save fails with its reason, and the earlier
// file stands. Without an end to the tries, the run never ends and is
// killed once the harness sees it hang.
TEST(Saving, EveryTemporaryNameTakenFailsTheSaveInTime)
{
    if (!filters_work()) {
        GTEST_SKIP() << "needs a seccomp filter, to make every name look taken";
    }
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    const Refusal every_name_taken =
        portable_save() ? Refusal{.syscall = SYS_openat, .error = EEXIST, .argument = 2, .flags = O_CREAT | O_EXCL}
                        : Refusal{.syscall = SYS_linkat, .error = EEXIST};
    const Finished finished = run_program(dir.path, fixture("all_ones.in"), {.refused = {every_name_taken}});
    EXPECT_EQ(finished.signal, 0);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.err,
              "dass42: could not save results to dass42result.txt: File exists; the results shown were not saved\n");
    EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
}

// The close of the new file is checked: an error only the close reports
// (a network file system's deferred write error) fails the save, before
// the rename where a file stood, and after the first save took the
// result's name, which it then gives up. The close to fail is found in a
// first traced run: the first close after the file is named.
TEST(Saving, ErrorFromTheNewFilesCloseFailsTheSave)
{
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to make the close fail";
    }
    for (const bool earlier : {true, false}) {
        const auto prepare = [earlier](const ScratchDir& dir) {
            if (earlier) {
                write_file(dir / "dass42result.txt", "earlier results");
            }
        };
        std::size_t close_of_new_file = 0;
        {
            const ScratchDir dir;
            prepare(dir);
            Traced traced(dir.path, {.options = {"trace=close," + naming_call}, .recorded = true});
            ASSERT_TRUE(traced.wait());
            // The unnamed file is closed once named; the portable save's
            // temporary, open from its creation, before the rename.
            bool named = false;
            std::string close_of_temporary;
            close_of_new_file = ordinal_of(dir.path, "close", [&](const std::string& line) {
                if (!portable_save()) {
                    named = named || (line.starts_with("linkat(") && line.ends_with("= 0"));
                    return named && line.starts_with("close(");
                }
                if (names_the_temporary(line)) {
                    close_of_temporary = "close(" + line.substr(line.rfind("= ") + 2) + ")";
                }
                return !close_of_temporary.empty() && line.starts_with(close_of_temporary);
            });
            ASSERT_GT(close_of_new_file, 0U) << "no close after the new file was named";
        }
        const ScratchDir dir;
        prepare(dir);
        Traced traced(dir.path, {.options = {"inject=close:error=EIO:when=" + std::to_string(close_of_new_file)}});
        EXPECT_TRUE(ended(traced.wait(), 0, 1)) << earlier;
        EXPECT_EQ(read_file(dir / "err"),
                  "dass42: could not save results to dass42result.txt: Input/output error; the results shown "
                  "were not saved\n");
        if (earlier) {
            EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
            EXPECT_EQ(entries(dir.path), traced_files);
        } else {
            EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"err", "screen"}));
        }
    }
}

// A first save gives the file the result's own name, with no rename in
// between: a run killed at any rename still leaves the new record. Where
// that name is found taken after all, the save takes the temporary way
// like any other, and succeeds.
TEST(Saving, FirstSaveTakesTheResultsNameAtOnceOrTheTemporaryWay)
{
    if (portable_save()) {
        GTEST_SKIP() << "the portable save has no unnamed file to name at once: its temporary is always renamed";
    }
    if (!strace_works()) {
        GTEST_SKIP() << "needs strace, and ptrace, to stop a rename or make a name look taken";
    }
    {
        const ScratchDir dir;
        Traced traced(dir.path, {.options = {"inject=?rename,renameat,renameat2:signal=SIGKILL"}});
        EXPECT_TRUE(ended(traced.wait(), 0, 0)) << read_file(dir / "err");
        EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
        EXPECT_EQ(entries(dir.path), traced_files);
    }
    const ScratchDir dir;
    Traced traced(dir.path, {.options = {"trace=linkat", "inject=linkat:error=EEXIST:when=1"}, .recorded = true});
    EXPECT_TRUE(ended(traced.wait(), 0, 0)) << read_file(dir / "err");
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    std::vector<std::string> calls = recorded_calls(dir.path);
    std::erase_if(calls, [](const std::string& line) { return !line.starts_with("linkat("); });
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_NE(calls[0].find("\"dass42result.txt\""), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("\"dass42result.txt."), std::string::npos) << calls[1];
    EXPECT_EQ(entries(dir.path), (std::vector<std::string>{"dass42result.txt", "err", "screen", "trace"}));
}

// Signals are held from before the named temporary exists: SIGTERM sent
// as the temporary is created waits for the save, and then ends the run
// with the new record in place and no temporary left. The temporary's
// open is found in a first traced run.
TEST(Saving, SignalAsTheNamedTemporaryIsCreatedWaitsForTheSave)
{
    if (!strace_works() || !filters_work()) {
        GTEST_SKIP() << "needs strace, ptrace and a seccomp filter, to send a signal as the temporary is created";
    }
    std::size_t open_of_temporary = 0;
    {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        Traced traced(dir.path, {.options = {"trace=openat"}, .refused = no_unnamed_files, .recorded = true});
        ASSERT_TRUE(ended(traced.wait(), 0, 0));
        open_of_temporary = ordinal_of(dir.path, "openat", [](const std::string& line) {
            return line.find("/dass42result.txt.") != std::string::npos ||
                   line.find("\"dass42result.txt.") != std::string::npos;
        });
        ASSERT_GT(open_of_temporary, 0U) << "the temporary was never opened";
    }
    const ScratchDir dir;
    write_file(dir / "dass42result.txt", "earlier results");
    Traced traced(dir.path, {.options = {"inject=openat:signal=SIGTERM:when=" + std::to_string(open_of_temporary)},
                             .refused = no_unnamed_files});
    EXPECT_TRUE(ended(traced.wait(), SIGTERM));
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_EQ(entries(dir.path), traced_files);
}

} // namespace
} // namespace dass42::test
