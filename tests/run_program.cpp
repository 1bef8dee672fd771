#include "run_program.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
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

// Writes what the program can take of the rest of its input; closes its
// input once all is written or it no longer reads.
void give_input(pollfd& stream, std::string_view& rest)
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

Finished run_program(const std::filesystem::path& directory, const std::string& input, Output output)
{
    // Ignored here, SIGPIPE stays ignored in the program, which then sees
    // a write to a pipe nobody reads fail instead of being killed by it.
    if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        throw std::runtime_error("cannot ignore SIGPIPE");
    }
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
    if (::fcntl(in.write_end, F_SETFL, O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the input pipe non-blocking");
    }

    // The program may stop reading early, so its input is written only
    // while it is open, alongside reading what it prints. A program that
    // neither prints nor ends within ten seconds has hung and is killed.
    Finished finished;
    std::string_view rest = input;
    const int from_program = output == Output::Closed ? -1 : out.read_end;
    std::array<pollfd, 3> watched{{{from_program, POLLIN, 0}, {err.read_end, POLLIN, 0}, {in.write_end, POLLOUT, 0}}};
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        give_input(watched[2], rest);
        if (::poll(watched.data(), watched.size(), 10000) <= 0) {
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
    return finished;
}

} // namespace dass42::test
