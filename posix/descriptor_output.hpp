#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <system_error>

namespace dass42 {

// Output to a file descriptor that waits out a non-blocking descriptor
// and keeps why the first failed write failed; a standard stream keeps
// only that it failed. After a failure everything further is refused.
struct DescriptorOutput : std::streambuf {
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // Why writing failed; empty while nothing has.
    [[nodiscard]] const std::error_code& error() const { return failure; }

    // Writes what is buffered and closes the descriptor, so that an error
    // only the close reports (a network file system's deferred write
    // error) is kept like any other.
    void close();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int descriptor;
    std::error_code failure;
    // A page, the size a pipe or terminal write usually takes at once.
    static constexpr std::size_t buffer_size = 4096;
    std::array<char, buffer_size> buffer{};
};

} // namespace dass42
