#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <system_error>

namespace dass42 {

// Input from a file descriptor that waits out a non-blocking descriptor
// and keeps why a failed read failed; a standard stream keeps only that
// it failed. A failed read is thrown as std::system_error, which makes
// the stream bad rather than merely ended; end of file ends it.
struct DescriptorInput : std::streambuf {
    explicit DescriptorInput(int fd);

    // Why reading failed; empty while nothing has.
    [[nodiscard]] const std::error_code& error() const { return failure; }

protected:
    int_type underflow() override;

private:
    int descriptor;
    std::error_code failure;
    // A page, the most a pipe or terminal read usually returns at once.
    static constexpr std::size_t buffer_size = 4096;
    std::array<char, buffer_size> buffer{};
};

} // namespace dass42
