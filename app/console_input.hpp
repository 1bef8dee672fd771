#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>

namespace dass42 {

// Input from a file descriptor that waits out a non-blocking descriptor
// and remembers why a failed read failed; a standard stream keeps only
// that it failed. A failed read makes the stream bad; end of file ends it.
struct ConsoleInput : std::streambuf {
    explicit ConsoleInput(int fd);

    int descriptor;
    int failure = 0; // errno of the failed read, 0 while none has failed

protected:
    int_type underflow() override;

private:
    // A page, the most a pipe or terminal read usually returns at once.
    static constexpr std::size_t buffer_size = 4096;
    std::array<char, buffer_size> buffer{};
};

// The system's words for why reading `in` failed. Only a ConsoleInput
// knows the reason; any other stream that went bad is taken as an
// input/output error.
std::string read_failure(const std::istream& in);

} // namespace dass42
