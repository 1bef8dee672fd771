// The one way both programs say what failed.

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <streambuf>
#include <string_view>

#include "failing_allocations.hpp"
#include "skeleton/program.hpp"

namespace dass42::test {
namespace {

// Output kept in a fixed array, so that writing it allocates nothing.
struct FixedOutput : std::streambuf {
    explicit FixedOutput(std::span<char> bytes) { setp(bytes.data(), bytes.data() + bytes.size()); }
    [[nodiscard]] std::string_view written() const { return {pbase(), pptr()}; }
};

// "NAME: what: why", the name given once at the start; said without
// asking for memory, since running out of it must be said too.
TEST(Reporter, MessagesNameTheProgramAndAskForNoMemory)
{
    ASSERT_TRUE(start_program("dass42", 0, nullptr));
    std::array<char, 256> bytes{};
    FixedOutput buffer(bytes);
    std::ostream err(&buffer);
    {
        const FailingAllocations failing(0);
        report(err, "could not save results to dass42result.txt", "No space left on device");
        report(err, "out of memory");
    }
    EXPECT_FALSE(FailingAllocations::failed());
    EXPECT_EQ(buffer.written(), "dass42: could not save results to dass42result.txt: No space left on device\n"
                                "dass42: out of memory\n");
}

} // namespace
} // namespace dass42::test
