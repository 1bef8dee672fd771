#include "run_program.hpp"

#include "posix_support.hpp"
#include "support.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dass42::test {

namespace {

using Clock = std::chrono::steady_clock;

// A regular file nobody else can open, for the program's standard output.
int make_output_file()
{
    std::string name = (std::filesystem::temp_directory_path() / "dass42-output-XXXXXX").string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot create an output file");
    }
    ::unlink(name.c_str());
    return fd;
}

std::string contents(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got <= 0) {
            return text;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
        offset += got;
    }
}

bool set_limit(int resource, std::optional<rlim_t> bytes)
{
    if (!bytes) {
        return true;
    }
    const rlimit limit{*bytes, *bytes};
    return ::setrlimit(resource, &limit) == 0;
}

// An empty file system over /proc, seen by this process alone: /proc made
// private first, so that nothing mounted on it reaches the rest of the
// system (the root itself may be no mount point, as in a chroot). Where
// no /proc is mounted, there is nothing to hide.
bool hide_proc()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    if (::access("/proc/self", F_OK) != 0) {
        return true;
    }
    return ::mount("none", "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

bool become(const std::optional<Account>& account)
{
    return !account || (::setgroups(0, nullptr) == 0 && ::setgid(account->gid) == 0 && ::setuid(account->uid) == 0);
}

// The program, opened while the test's own account can reach it: the
// folders above the build may let no other account through (a clone in
// root's home, which is private). -1 when no other account runs it.
int program_for_another_account(const Setup& setup)
{
    if (!setup.account) {
        return -1;
    }
#ifdef DASS42_EMULATOR
    // The emulator opens the program by the name it is given, as the other
    // account: it is given the descriptor's, which it inherits.
    return ::open(setup.program.c_str(), O_RDONLY);
#else
    return ::open(setup.program.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

[[noreturn]] void exec_in(const std::filesystem::path& directory, const Setup& setup, int stdin_fd, int stdout_fd,
                          int stderr_fd)
{
    const int program = program_for_another_account(setup);
    // Ignored signals stay ignored across exec, and the test ignores
    // SIGPIPE for itself.
    static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
    static_cast<void>(std::signal(SIGXFSZ, SIG_DFL));
    if (setup.umask) {
        ::umask(*setup.umask);
    }
    if (setup.input_from) {
        stdin_fd = ::open(setup.input_from->c_str(), O_RDONLY);
    }
    constexpr mode_t private_file = 0600;
    if (setup.output_to) {
        stdout_fd = ::open(setup.output_to->c_str(), O_WRONLY | O_APPEND | O_CREAT, private_file);
    }
    if (setup.error_to) {
        stderr_fd = ::open(setup.error_to->c_str(), O_WRONLY | O_APPEND | O_CREAT, private_file);
    }
    if (setup.tmpdir) {
        ::setenv("TMPDIR", setup.tmpdir->c_str(), 1);
    }
    if (stdin_fd < 0 || stdout_fd < 0 || stderr_fd < 0 || ::chdir(directory.c_str()) != 0 ||
        !set_limit(RLIMIT_FSIZE, setup.file_size) || ::dup2(stdin_fd, STDIN_FILENO) < 0 ||
        ::dup2(stdout_fd, STDOUT_FILENO) < 0 || ::dup2(stderr_fd, STDERR_FILENO) < 0 ||
        (setup.without_proc && !hide_proc()) || !become(setup.account) ||
        (!setup.refused.empty() && !refuse(setup.refused)) || (setup.account && program < 0)) {
        ::_exit(127);
    }
    for (const int fd : setup.closed) {
        ::close(fd);
    }
#ifdef DASS42_EMULATOR
    std::vector<std::string> words =
        command_for(program >= 0 ? "/proc/self/fd/" + std::to_string(program) : setup.program);
#else
    std::vector<std::string> words = command_for(setup.program);
#endif
    words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<char*> argv = argv_of(words);
#ifndef DASS42_EMULATOR
    if (program >= 0) {
        ::fexecve(program, argv.data(), environ);
        ::_exit(127);
    }
#endif
    ::execvp(argv.front(), argv.data());
    ::_exit(127);
}

// Moves what is ready on one of the program's outputs into text; closes
// the stream at its end.
void take_output(pollfd& stream, std::string& text)
{
    if (stream.fd < 0 || stream.revents == 0) {
        return;
    }
    std::array<char, 4096> buffer{};
    const ssize_t got = ::read(stream.fd, buffer.data(), buffer.size());
    if (got > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(got));
    } else {
        ::close(stream.fd);
        stream.fd = -1;
    }
}

// Writes what the program takes of its input; closes its input once all
// is written or it no longer reads.
void give(pollfd& stream, std::string_view& rest)
{
    if (stream.fd < 0 || (stream.revents == 0 && !rest.empty())) {
        return;
    }
    const ssize_t put = rest.empty() ? 0 : ::write(stream.fd, rest.data(), rest.size());
    if (put > 0) {
        rest.remove_prefix(static_cast<std::size_t>(put));
    }
    if ((put < 0 && errno != EAGAIN) || rest.empty()) {
        ::close(stream.fd);
        stream.fd = -1;
    }
}

} // namespace

bool can_hide_proc()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(hide_proc() ? 0 : 1);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Finished run_program(const std::filesystem::path& directory, const std::string& input, const Setup& setup)
{
    // The test goes on writing input to a program that may have stopped
    // reading; that write must fail, not kill the test.
    if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        throw std::runtime_error("cannot ignore SIGPIPE");
    }
    Pipe in;
    Pipe out;
    Pipe err;
    int stdout_fd = out.write_end;
    if (setup.output == Output::Full) {
        stdout_fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else if (setup.output == Output::File) {
        stdout_fd = make_output_file();
    } else if (setup.output == Output::Closed) {
        ::close(std::exchange(out.read_end, -1));
    }
    if (setup.error_closed) {
        ::close(std::exchange(err.read_end, -1));
    }
    const pid_t child = ::fork();
    if (child < 0) {
        if (stdout_fd != out.write_end) {
            ::close(stdout_fd);
        }
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        exec_in(directory, setup, in.read_end, stdout_fd, setup.error_into_output ? stdout_fd : err.write_end);
    }
    for (int* end : {&in.read_end, &out.write_end, &err.write_end}) {
        ::close(std::exchange(*end, -1));
    }
    if (::fcntl(in.write_end, F_SETFL, O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the input pipe non-blocking");
    }

    // The program may stop reading early, so its input is written only
    // while it is open, alongside reading what it prints. A program that
    // neither prints nor ends within ten seconds has hung, and so has one
    // still running at its time limit, printing or not: either is killed.
    Finished finished;
    std::string_view rest = input;
    const bool collect_out = setup.output == Output::Pipe;
    // The watched ends are closed as they end, so the pipes no longer own them.
    std::array<pollfd, 3> watched{{{collect_out ? std::exchange(out.read_end, -1) : -1, POLLIN, 0},
                                   {std::exchange(err.read_end, -1), POLLIN, 0},
                                   {std::exchange(in.write_end, -1), POLLOUT, 0}}};
    const auto deadline = Clock::now() + setup.time_limit;
    auto quiet_since = Clock::now();
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        give(watched[2], rest);
        if (::poll(watched.data(), watched.size(), 100) > 0) {
            quiet_since = Clock::now();
        }
        if (Clock::now() - quiet_since > std::chrono::seconds(10) || Clock::now() > deadline) {
            ::kill(child, SIGKILL);
            break;
        }
        take_output(watched[0], finished.out);
        take_output(watched[1], finished.err);
    }
    for (const pollfd& stream : watched) {
        if (stream.fd >= 0) {
            ::close(stream.fd);
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (setup.output == Output::File) {
        finished.out = contents(stdout_fd);
    }
    if (setup.output == Output::Full || setup.output == Output::File) {
        ::close(stdout_fd);
    }
    return finished;
}

} // namespace dass42::test
