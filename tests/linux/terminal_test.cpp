#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "posix_support.hpp"
#include "support.hpp"

namespace dass42::test {
namespace {

using namespace std::chrono_literals;

constexpr auto patience = 10s;

// The program at a pseudo-terminal, as a person would see and type. The
// screen is kept with the terminal's carriage returns taken out.
struct Terminal {
    pid_t pid = -1;
    int master = -1;
    std::string screen;
    std::size_t seen = 0; // how much of the screen has been checked

    explicit Terminal(const std::filesystem::path& directory)
    {
        std::vector<std::string> words = command_for(DASS42_PROGRAM);
        std::vector<char*> argv = argv_of(words);
        pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            if (::chdir(directory.c_str()) == 0) {
                ::execvp(argv.front(), argv.data());
            }
            ::_exit(127);
        }
    }

    ~Terminal()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (master >= 0) {
            ::close(master);
        }
    }

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Reads what the program shows for up to `wait`; false once it has
    // nothing more to show.
    bool read_screen(std::chrono::milliseconds wait)
    {
        pollfd watched{master, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(wait.count())) <= 0) {
            return false;
        }
        std::array<char, 4096> buffer{};
        const ssize_t got = ::read(master, buffer.data(), buffer.size());
        if (got <= 0) {
            return false;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
            if (buffer[i] != '\r') {
                screen += buffer[i];
            }
        }
        return true;
    }

    // Waits until the screen goes on with exactly `text`; whatever else
    // appears instead is returned for the failure message.
    ::testing::AssertionResult shows(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (screen.size() < seen + text.size() && std::chrono::steady_clock::now() < deadline) {
            read_screen(100ms);
        }
        if (screen.compare(seen, text.size(), text) != 0) {
            return ::testing::AssertionFailure()
                   << "expected on screen:\n[" << text << "]\nbut it shows:\n[" << screen.substr(seen) << "]";
        }
        seen += text.size();
        return ::testing::AssertionSuccess();
    }

    // Skips what the screen shows up to where `text` starts.
    ::testing::AssertionResult comes_to(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (screen.find(text, seen) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            read_screen(100ms);
        }
        const std::size_t found = screen.find(text, seen);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "never shown: [" << text << "]";
        }
        seen = found;
        return ::testing::AssertionSuccess();
    }

    // Types a line and sees it echoed.
    ::testing::AssertionResult enter(const std::string& line)
    {
        const std::string keys = line + "\r";
        if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            return ::testing::AssertionFailure() << "cannot type " << line;
        }
        return shows(line + "\n");
    }

    bool still_running()
    {
        read_screen(300ms);
        return ::waitpid(pid, nullptr, WNOHANG) == 0;
    }

    // The exit status once the program has ended, or nothing if it is
    // still running after the patience runs out.
    std::optional<int> exit_status()
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            read_screen(50ms);
        }
        return std::nullopt;
    }
};

// The expected screen cut where the program waits for input: after each
// detail prompt and after each item's prompt line.
std::vector<std::string> screen_before_each_read(const std::string& expected)
{
    std::vector<std::size_t> cuts;
    for (const std::string prompt :
         {" Please enter your first name \n\n", " Please enter your last name\n\n", "DD/MM/YYYY\n\n"}) {
        cuts.push_back(expected.find(prompt) + prompt.size());
    }
    for (int number = 1; number <= 42; ++number) {
        cuts.push_back(expected.find('\n', expected.find(" Q" + std::to_string(number) + ": ")) + 1);
    }
    std::vector<std::string> chunks;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        chunks.push_back(expected.substr(from, cut - from));
        from = cut;
    }
    chunks.push_back(expected.substr(from));
    return chunks;
}

// Types Ann, Lee, 01/02/2015 and 42 answers of 1, a line each, each once
// the screen up to its read is exactly the expected one.
::testing::AssertionResult type_all_ones(Terminal& terminal, const std::vector<std::string>& chunks)
{
    std::vector<std::string> typed{"Ann", "Lee", "01/02/2015"};
    typed.resize(3 + 42, "1");
    if (chunks.size() != typed.size() + 1) {
        return ::testing::AssertionFailure() << "the expected screen has " << chunks.size() << " parts";
    }
    for (std::size_t read = 0; read < typed.size(); ++read) {
        if (auto shown = terminal.shows(chunks[read]); !shown) {
            return shown << "\nbefore read " << read + 1;
        }
        if (auto entered = terminal.enter(typed[read]); !entered) {
            return entered;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Terminal, EachPromptIsShownBeforeTheProgramWaitsAndOneEnterEndsIt)
{
    const ScratchDir dir;
    Terminal terminal(dir.path);
    const std::vector<std::string> chunks = screen_before_each_read(fixture("all_ones.stdout"));
    ASSERT_TRUE(type_all_ones(terminal, chunks));
    ASSERT_TRUE(terminal.shows(chunks.back()));
    EXPECT_TRUE(terminal.still_running()) << "the program must wait for ENTER";
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));

    ASSERT_TRUE(terminal.enter(""));
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_EQ(terminal.screen.substr(terminal.seen), "");
}

// Standard error shares the terminal with the screen: the save failure
// must come after the whole result screen, the thanks included, and
// before the request for ENTER. A directory in the file's place stops the
// save even for root, and is left as it was.
TEST(Terminal, FailedSaveIsReportedAfterTheWholeResultScreen)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir / "dass42result.txt");
    std::string expected = fixture("all_ones.stdout");
    expected.insert(expected.rfind("\nPlease press ENTER"),
                    "dass42: could not save results to dass42result.txt: Is a directory; the results shown were not "
                    "saved\n");
    Terminal terminal(dir.path);
    const std::vector<std::string> chunks = screen_before_each_read(expected);
    ASSERT_TRUE(type_all_ones(terminal, chunks));
    ASSERT_TRUE(terminal.shows(chunks.back()));
    ASSERT_TRUE(terminal.enter(""));
    EXPECT_EQ(terminal.exit_status(), 1);
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    EXPECT_TRUE(std::filesystem::is_empty(dir / "dass42result.txt"));
}

} // namespace
} // namespace dass42::test
