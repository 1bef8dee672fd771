// The one way both programs say what failed.

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "failing_allocations.hpp"
#include "skeleton/program.hpp"

namespace dass42::test {
namespace {

// Output kept in a fixed array, so that writing it allocates nothing.
struct FixedOutput : std::streambuf {
    explicit FixedOutput(std::span<char> bytes) { setp(bytes.data(), bytes.data() + bytes.size()); }
    [[nodiscard]] std::string_view written() const { return {pbase(), pptr()}; }
};

std::array<char, 512> bytes{};
FixedOutput buffer(bytes);

// What a run reports, under the name program_main keeps for it.
int report_while_nothing_can_be_allocated(const std::vector<std::string>& /*arguments*/)
{
    std::ostream err(&buffer);
    const FailingAllocations failing(0);
    report(err, {"could not save results to ", Outside{"dass42\x1b]0;x\x07result.txt"}}, {"No space left on device"});
    report(err, {"out of memory"});
    report(err, {Outside{"caf\xE9\\x.txt"}}, {"a symbolic link to ", Outside{"\xE2\x80\xAE"}, "; it is left as it is"});
    return FailingAllocations::failed() ? 1 : 0;
}

// A backslash separates a path's names on Windows, and is shown as typed;
// elsewhere it is doubled.
#ifdef _WIN32
constexpr std::string_view backslash_shown = "\\";
#else
constexpr std::string_view backslash_shown = "\\\\";
#endif

// "NAME: what: why", the name given once at the start, text from outside
// escaped by the reporter; said without asking for memory, since running
// out of it must be said too.
TEST(Reporter, MessagesNameTheProgramEscapeWhatComesFromOutsideAndAskForNoMemory)
{
    EXPECT_EQ(program_main("dass42", 0, nullptr, report_while_nothing_can_be_allocated), 0);
    EXPECT_EQ(buffer.written(),
              "dass42: could not save results to dass42\\x1b]0;x\\x07result.txt: No space left on device\n"
              "dass42: out of memory\n"
              "dass42: caf\\xe9" +
                  std::string(backslash_shown) + "x.txt: a symbolic link to \\xe2\\x80\\xae; it is left as it is\n");
}

} // namespace
} // namespace dass42::test
