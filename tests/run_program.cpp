#include "run_program.hpp"

#include <array>
#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dass42::test {

namespace {

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

Pipe make_pipe()
{
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    return {ends[0], ends[1]};
}

[[noreturn]] void exec_in(const std::filesystem::path& directory, const Pipe& in, const Pipe& out, const Pipe& err,
                          Output output)
{
    const int stdout_fd = output == Output::Full ? ::open("/dev/full", O_WRONLY) : out.write_end;
    if (::chdir(directory.c_str()) != 0 || stdout_fd < 0 || ::dup2(in.read_end, STDIN_FILENO) < 0 ||
        ::dup2(stdout_fd, STDOUT_FILENO) < 0 || ::dup2(err.write_end, STDERR_FILENO) < 0) {
        ::_exit(127);
    }
    ::execl(DASS42_PROGRAM, DASS42_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
}

} // namespace

Finished run_program(const std::filesystem::path& directory, const std::string& input, Output output)
{
    // Ignored here, SIGPIPE stays ignored in the program, which then sees
    // a write to a pipe nobody reads fail instead of being killed by it.
    ::signal(SIGPIPE, SIG_IGN);
    const Pipe in = make_pipe();
    const Pipe out = make_pipe();
    const Pipe err = make_pipe();
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        exec_in(directory, in, out, err, output);
    }
    ::close(in.read_end);
    ::close(out.write_end);
    ::close(err.write_end);
    if (output == Output::Closed) {
        ::close(out.read_end);
    }

    // The program may stop reading early, so its input is written only
    // while it is open, alongside reading what it prints.
    Finished finished;
    std::size_t written = 0;
    int to_program = in.write_end;
    if (input.empty()) {
        ::close(to_program);
        to_program = -1;
    }
    const int from_program = output == Output::Closed ? -1 : out.read_end;
    std::array<pollfd, 3> watched{{{from_program, POLLIN, 0}, {err.read_end, POLLIN, 0}, {to_program, POLLOUT, 0}}};
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        if (::poll(watched.data(), watched.size(), 10000) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        for (std::size_t stream = 0; stream < 2; ++stream) {
            if (watched[stream].revents == 0) {
                continue;
            }
            std::array<char, 4096> buffer{};
            const ssize_t got = ::read(watched[stream].fd, buffer.data(), buffer.size());
            if (got <= 0) {
                ::close(watched[stream].fd);
                watched[stream].fd = -1;
            } else {
                (stream == 0 ? finished.out : finished.err).append(buffer.data(), static_cast<std::size_t>(got));
            }
        }
        if (watched[2].fd >= 0 && watched[2].revents != 0) {
            const ssize_t put = ::write(watched[2].fd, input.data() + written, input.size() - written);
            if (put > 0) {
                written += static_cast<std::size_t>(put);
            }
            if (put < 0 || written == input.size()) {
                ::close(watched[2].fd);
                watched[2].fd = -1;
            }
        }
    }
    for (const pollfd& each : watched) {
        if (each.fd >= 0) {
            ::close(each.fd);
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

} // namespace dass42::test
