/*
 * Runs a program under strace in a forked child and reads back what happened. The constructor
 * redirects the child's streams into the directory and replaces it with strace; wait() then yields
 * the raw wait status, which ended() judges. recorded_calls() and ordinal_of() read the `trace`
 * file, which is written there only when the run was asked to record. A separate guard holds a
 * directory's append-only flag for its own lifetime.
 */
#include "traced.hpp"

#include <csignal>
#include <fstream>
#include <ios>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "posix_support.hpp"
#include "support.hpp"

namespace dass42::test {

bool strace_works()
{
    // Found once, by tracing a program that does nothing.
    static const bool works = [] {
        // It would trace the emulator, whose calls are not the program's.
        if (emulated()) {
            return false;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            const int nowhere = ::open("/dev/null", O_WRONLY);
            if (nowhere < 0 || ::dup2(nowhere, 1) < 0 || ::dup2(nowhere, 2) < 0) {
                ::_exit(127);
            }
            ::execlp("strace", "strace", "-D", "-o", "/dev/null", "true", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        // A child that could not start strace exits with 127, so only a status of 0 from `true`
        // counts as working.
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return works;
}

Traced::Traced(const std::filesystem::path& directory, const Trace& trace)
{
    std::vector<std::string> arguments{"strace", "-D", "-o",
                                       trace.recorded ? (directory / "trace").string() : "/dev/null"};
    for (const std::string& option : trace.options) {
        // Each option gets its own -e: "trace=write" becomes the two words -e and trace=write.
        arguments.insert(arguments.end(), {"-e", option});
    }
    arguments.push_back(trace.program);
    arguments.insert(arguments.end(), trace.arguments.begin(), trace.arguments.end());
    std::vector<char*> argv = argv_of(arguments);
    program = ::fork();
    if (program == 0) {
        // The files are opened before chdir, so that a relative input or directory path still
        // resolves from the test's own working directory.
        const int in = ::open(trace.input.c_str(), O_RDONLY);
        const int screen = ::open((directory / "screen").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((directory / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const rlimit no_core{0, 0};
        // The filter goes on last, so that a refused call cannot break the redirections before it.
        // It survives exec, so it binds strace as well as the program.
        if (in < 0 || screen < 0 || err < 0 || ::chdir(directory.c_str()) != 0 || ::dup2(in, 0) < 0 ||
            ::dup2(screen, 1) < 0 || ::dup2(err, 2) < 0 || ::setrlimit(RLIMIT_CORE, &no_core) != 0 ||
            (!trace.refused.empty() && !refuse(trace.refused))) {
            ::_exit(127);
        }
        // A shell ignores SIGINT and SIGQUIT in what it starts in the
        // background, and the program would inherit that.
        static_cast<void>(std::signal(SIGINT, SIG_DFL));
        static_cast<void>(std::signal(SIGQUIT, SIG_DFL));
        // LeakSanitizer, in a sanitized build, cannot work under ptrace.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execvp("strace", argv.data());
        ::_exit(127);
    }
}

Traced::~Traced()
{
    // After a failed fork or a wait() program is -1, and kill(-1) would signal every process the
    // test may signal.
    if (program > 0) {
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
    }
}

std::optional<int> Traced::wait()
{
    int status = 0;
    // Setting program to -1 keeps the destructor from killing a process already reaped, whose
    // number may have been reused.
    if (::waitpid(std::exchange(program, -1), &status, 0) < 0) {
        return std::nullopt;
    }
    return status;
}

testing::AssertionResult ended(const std::optional<int>& wait_status, int signal, int status)
{
    if (!wait_status) {
        return testing::AssertionFailure() << "the program could not be waited for";
    }
    if (signal != 0 ? WIFSIGNALED(*wait_status) && WTERMSIG(*wait_status) == signal
                    : WIFEXITED(*wait_status) && WEXITSTATUS(*wait_status) == status) {
        return testing::AssertionSuccess();
    }
    // In hex an exit status of 1 shows as 100, and death by signal 9 as 9.
    return testing::AssertionFailure() << "wait status " << std::hex << *wait_status;
}

std::vector<std::string> recorded_calls(const std::filesystem::path& directory)
{
    std::ifstream trace(directory / "trace");
    std::vector<std::string> calls;
    for (std::string line; std::getline(trace, line);) {
        calls.push_back(line);
    }
    return calls;
}

std::size_t ordinal_of(const std::filesystem::path& directory, std::string_view call,
                       const std::function<bool(const std::string&)>& chosen)
{
    std::size_t seen = 0;
    for (const std::string& line : recorded_calls(directory)) {
        const bool is_call = line.starts_with(std::string(call) + "(");
        seen += is_call ? 1 : 0;
        // chosen sees every line up to the match, other calls included, so it can remember an
        // earlier open and pick the write after it.
        if (chosen(line) && is_call) {
            return seen;
        }
    }
    return 0;
}

AppendOnly::AppendOnly(std::filesystem::path path) : directory(std::move(path))
{
    // set stays false if the flag could not be changed, and the destructor then leaves the
    // directory alone.
    set = change(true);
}

AppendOnly::~AppendOnly()
{
    if (set) {
        static_cast<void>(change(false));
    }
}

bool AppendOnly::change(bool on) const
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The other flags read above are kept, since the ioctl below replaces the whole set.
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

} // namespace dass42::test
