#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

namespace dass42 {

// Output to a file descriptor that waits out a non-blocking descriptor
// and remembers why the first failed write failed; a standard stream keeps
// only that it failed. After a failure everything further is refused.
struct ConsoleOutput : std::streambuf {
    explicit ConsoleOutput(int fd);
    ~ConsoleOutput() override;
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

    int descriptor;
    int failure = 0; // errno of the failed write, 0 while none has failed

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    // A page, the size a pipe or terminal write usually takes at once.
    static constexpr std::size_t buffer_size = 4096;
    std::array<char, buffer_size> buffer{};
};

} // namespace dass42
