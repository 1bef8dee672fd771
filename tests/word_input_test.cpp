#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <istream>
#include <new>
#include <streambuf>
#include <string>
#include <vector>

#include "app/word_input.hpp"

namespace dass42 {
namespace {

// A run of the same text, repeated.
struct Piece {
    std::string text;
    std::size_t times = 1;
};

enum class Ending {
    End,         // end of input
    EndThenMore, // end of input, after which the source would give more
};

// Input generated piece by piece, a buffer at a time, so that a word of
// any length costs no memory to give; it counts what was taken from it.
struct GeneratedInput : std::streambuf {
    std::vector<Piece> pieces;
    Ending ending;
    std::size_t piece = 0;
    std::size_t repeat = 0;
    std::size_t ends = 0; // how often the end of input was given
    std::array<char, 4096> buffer{};

    GeneratedInput(std::vector<Piece> given, Ending how) : pieces(std::move(given)), ending(how) {}

    int_type underflow() override
    {
        std::size_t filled = 0;
        while (filled + 8 < buffer.size() && piece < pieces.size()) {
            const std::string& text = pieces[piece].text;
            const std::size_t taken = std::min(text.size(), buffer.size() - filled);
            std::copy_n(text.begin(), taken, buffer.begin() + static_cast<std::ptrdiff_t>(filled));
            filled += taken;
            if (taken < text.size()) {
                break; // a piece longer than the buffer is given whole only once per test
            }
            if (++repeat == pieces[piece].times) {
                ++piece;
                repeat = 0;
            }
        }
        if (filled > 0) {
            setg(buffer.data(), buffer.data(), buffer.data() + filled);
            return traits_type::to_int_type(buffer.front());
        }
        if (ending == Ending::EndThenMore && ends == 0) {
            pieces = {{"more"}};
            piece = 0;
        }
        ++ends;
        return traits_type::eof();
    }
};

constexpr WordLimit detail{.characters = 256, .bytes = 1024};
constexpr WordLimit answer{.characters = 32, .bytes = 32};

struct Case {
    std::string name;
    std::vector<Piece> input;
    Ending ending;
    WordLimit limit;
    WordRead read;
    std::string word; // what is kept
};

const std::string two_bytes = "\xC3\xA9";          // é
const std::string four_bytes = "\xF0\x9F\x98\x80"; // 😀

const auto cases = std::to_array<Case>({
    {"a word ended by a blank", {{"Ann Lee"}}, Ending::End, detail, WordRead::Taken, "Ann"},
    {"leading whitespace is skipped", {{" \t\r\n\v\fAnn"}}, Ending::End, detail, WordRead::Taken, "Ann"},
    {"ended by a tab", {{"1\t2"}}, Ending::End, answer, WordRead::Taken, "1"},
    {"ended by a carriage return", {{"1\r\n"}}, Ending::End, answer, WordRead::Taken, "1"},
    {"ended by a vertical tab", {{"1\v2"}}, Ending::End, answer, WordRead::Taken, "1"},
    {"ended by a form feed", {{"1\f2"}}, Ending::End, answer, WordRead::Taken, "1"},
    {"ended by the end of input", {{"2"}}, Ending::End, answer, WordRead::Taken, "2"},
    {"no word before the end", {{" \n "}}, Ending::End, answer, WordRead::Ended, ""},
    {"32 bytes is an answer", {{"0", 31}, {"2 "}}, Ending::End, answer, WordRead::Taken, std::string(31, '0') + "2"},
    {"33 bytes is none", {{"0", 32}, {"2 "}}, Ending::End, answer, WordRead::TooLong, ""},
    {"256 characters of two bytes are kept", {{two_bytes, 256}, {" "}}, Ending::End, detail, WordRead::Taken, ""},
    {"257 characters of two bytes are too many", {{two_bytes, 257}, {" "}}, Ending::End, detail, WordRead::TooLong, ""},
    {"256 characters of four bytes are kept", {{four_bytes, 256}}, Ending::End, detail, WordRead::Taken, ""},
    {"256 characters in more than 1,024 bytes are too many",
     {{four_bytes, 256}, {"\x80"}},
     Ending::End,
     detail,
     WordRead::TooLong,
     ""},
    {"257 one-byte characters are too many", {{"n", 257}}, Ending::End, detail, WordRead::TooLong, ""},
    {"a word of 1 MB is too long", {{"7", 1 << 20}, {"\n"}}, Ending::End, detail, WordRead::TooLong, ""},
});

// The expected word where the table leaves it to the input: the whole
// input when it is all one word.
std::string expected_word(const Case& c)
{
    if (!c.word.empty() || c.read != WordRead::Taken) {
        return c.word;
    }
    std::string whole;
    for (const Piece& piece : c.input) {
        for (std::size_t i = 0; i < piece.times; ++i) {
            whole += piece.text;
        }
    }
    return whole.substr(0, whole.find(' '));
}

TEST(ReadWord, TakesAWordWithinItsLimitsOrRefusesItWithoutHoldingIt)
{
    for (const Case& c : cases) {
        GeneratedInput source(c.input, c.ending);
        std::istream in(&source);
        std::string word = "stale";
        EXPECT_EQ(read_word(in, word, c.limit), c.read) << c.name;
        EXPECT_EQ(word, expected_word(c)) << c.name;
        EXPECT_LE(word.capacity(), std::max<std::size_t>(c.limit.bytes, 15)) << c.name;
    }
}

// Input that ends inside a word is remembered as ended: at a terminal,
// Ctrl-D after the last answer must not have to be pressed twice.
TEST(ReadWord, EndOfInputInsideAWordIsRemembered)
{
    GeneratedInput source({{"Ann"}}, Ending::EndThenMore);
    std::istream in(&source);
    std::string word;
    ASSERT_EQ(read_word(in, word, detail), WordRead::Taken);
    EXPECT_EQ(word, "Ann");
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(read_word(in, word, detail), WordRead::Ended);
    EXPECT_EQ(word, "");
    EXPECT_EQ(source.ends, 1U) << "the source was read again after its end";
}

// Running out of memory inside a word is no end of input: it goes on to
// the caller, which reports it as what it is.
struct OutOfMemoryMidWord : std::streambuf {
    std::string first = "An";
    int_type underflow() override
    {
        if (gptr() == nullptr) {
            setg(first.data(), first.data(), first.data() + first.size());
            return traits_type::to_int_type(first.front());
        }
        throw std::bad_alloc();
    }
};

TEST(ReadWord, RunningOutOfMemoryGoesOnToTheCaller)
{
    OutOfMemoryMidWord source;
    std::istream in(&source);
    std::string word;
    EXPECT_THROW(static_cast<void>(read_word(in, word, detail)), std::bad_alloc);
}

} // namespace
} // namespace dass42
