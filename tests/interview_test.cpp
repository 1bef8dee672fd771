#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

#include "app/interview.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using test::entries;
using test::fixture;
using test::read_file;
using test::ScratchDir;
using test::write_file;

struct Transcript {
    Interview run;
    std::string out;
    std::string err;
    std::string unread; // input the run left behind
};

// What the run left of its input.
std::string left_unread(std::istream& in)
{
    in.clear();
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Transcript interview(const std::string& input, const std::filesystem::path& result_path)
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Transcript transcript;
    transcript.run = run_interview(in, out, err, result_path);
    transcript.out = out.str();
    transcript.err = err.str();
    transcript.unread = left_unread(in);
    return transcript;
}

std::string answers(const std::string& each, int count = 42)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += each + "\n";
    }
    return text;
}

TEST(Interview, DateIsKeptAsTyped)
{
    const ScratchDir dir;
    const Transcript t = interview("Ann Lee yesterday\n" + answers("0"), dir / "dass42result.txt");
    EXPECT_EQ(t.run.participant.date, "yesterday");
    EXPECT_TRUE(read_file(dir / "dass42result.txt").starts_with("Ann\tLee\tyesterday\n"));
}

TEST(Interview, InvalidAnswersAreAskedAgain)
{
    const std::string again = test::rating_refused + " \n Q10: I felt that I had nothing to look forward to\n";
    for (const std::string invalid : {"7", "-1", "x", "2x", "1.5", "4 -2"}) {
        const ScratchDir dir;
        const Transcript t = interview("Ann Lee 01/02/2015\n" + answers("1", 9) + invalid + "\n2\n" + answers("1", 32),
                                       dir / "dass42result.txt");

        const int words = invalid.find(' ') == std::string::npos ? 1 : 2;
        std::string expected_asks;
        for (int i = 0; i < words; ++i) {
            expected_asks += again;
        }
        const std::string asked = " \n Q10: I felt that I had nothing to look forward to\n" + expected_asks +
                                  " \n Q11: I found myself getting upset rather easily\n";
        EXPECT_NE(t.out.find(asked), std::string::npos) << invalid;
        EXPECT_EQ(answer(t.run.responses, 10), 2) << invalid;
        EXPECT_EQ(t.run.scores.depression, 15) << invalid;
        EXPECT_TRUE(succeeded(t.run)) << invalid;
    }
}

struct EarlyEnd {
    std::string input;
    std::string last_prompt;
    std::size_t answered;
};

const auto early_ends = std::to_array<EarlyEnd>({
    {"", " Q1: ", 0},
    {"Ann\n", " Q1: ", 0},
    {"Ann Lee 01/02/2015\n1 2 3\n", " \n Q4: ", 3},
    {"Ann Lee 01/02/2015\n" + answers("1", 41), " \n Q42: ", 41},
    {"Ann Lee 01/02/2015\n" + answers("1", 41) + "8\n", test::rating_refused + " \n Q42: ", 41},
});

TEST(Interview, InputEndingBeforeTheLastAnswerShowsAndSavesNothing)
{
    for (const EarlyEnd& end : early_ends) {
        const ScratchDir dir;
        write_file(dir / "dass42result.txt", "earlier results");
        const Transcript t = interview(end.input, dir / "dass42result.txt");

        EXPECT_FALSE(succeeded(t.run));
        EXPECT_EQ(t.run.answered, end.answered) << end.input;
        EXPECT_EQ(t.err, "") << "the caller, which knows why input ended, says so";
        const std::size_t prompt = t.out.rfind(end.last_prompt);
        ASSERT_NE(prompt, std::string::npos) << end.input;
        EXPECT_EQ(t.out.find('\n', prompt + end.last_prompt.size()), t.out.size() - 1)
            << "nothing may follow the last prompt: " << t.out.substr(prompt);
        EXPECT_EQ(t.out.find("results"), std::string::npos);
        EXPECT_EQ(read_file(dir / "dass42result.txt"), "earlier results");
        EXPECT_EQ(entries(dir.path), std::vector<std::string>{"dass42result.txt"});
    }
}

std::string times(const std::string& text, std::size_t count)
{
    std::string repeated;
    for (std::size_t i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

// A character of four bytes in UTF-8: 256 of them are the longest detail,
// 256 characters in 1,024 bytes, and one more is too long either way.
const std::string longest = times("\xF0\x9F\x98\x80", 256);
const std::string too_long = longest + "\xF0\x9F\x98\x80";
const std::string at_most = "\n Please enter at most 256 characters.\n";

struct LongDetail {
    std::string input;
    Participant kept;
    std::string asked; // the details' prompts as written, refusals included
};

// A detail of up to 256 characters is kept as typed, in four-byte
// characters or in ASCII; a longer one is refused and its own prompt
// written again; input ending then leaves it empty.
const auto long_details = std::to_array<LongDetail>({
    {longest + " Lee 01/02/2015\n",
     {longest, "Lee", "01/02/2015"},
     " Please enter your first name \n\n\n Please enter your last name\n\n"
     "\n please enter today's date in format DD/MM/YYYY\n\n"},
    {too_long + "\nAnn Lee 01/02/2015\n",
     {"Ann", "Lee", "01/02/2015"},
     " Please enter your first name \n\n" + at_most +
         " Please enter your first name \n\n"
         "\n Please enter your last name\n\n\n please enter today's date in format DD/MM/YYYY\n\n"},
    {"Ann " + too_long + " " + too_long + " Lee " + too_long + " x\n",
     {"Ann", "Lee", "x"},
     " Please enter your first name \n\n\n Please enter your last name\n\n" + at_most +
         "\n Please enter your last name\n\n" + at_most +
         "\n Please enter your last name\n\n"
         "\n please enter today's date in format DD/MM/YYYY\n\n" +
         at_most + "\n please enter today's date in format DD/MM/YYYY\n\n"},
    {std::string(256, 'a') + " " + std::string(257, 'b') + " Lee 01/02/2015\n",
     {std::string(256, 'a'), "Lee", "01/02/2015"},
     " Please enter your first name \n\n\n Please enter your last name\n\n" + at_most +
         "\n Please enter your last name\n\n"
         "\n please enter today's date in format DD/MM/YYYY\n\n"},
    {"Ann Lee " + too_long,
     {"Ann", "Lee", ""},
     " Please enter your first name \n\n\n Please enter your last name\n\n"
     "\n please enter today's date in format DD/MM/YYYY\n\n" +
         at_most + "\n please enter today's date in format DD/MM/YYYY\n\n"},
});

TEST(Interview, DetailsLongerThan256CharactersAreAskedAgain)
{
    for (const LongDetail& d : long_details) {
        std::istringstream in(d.input);
        std::ostringstream out;
        const Participant participant = read_participant(in, out);
        EXPECT_EQ(participant.first_name, d.kept.first_name);
        EXPECT_EQ(participant.last_name, d.kept.last_name);
        EXPECT_EQ(participant.date, d.kept.date);
        EXPECT_EQ(out.str(), d.asked);
    }
}

// A detail holding a control character (C0, DEL, C1 in UTF-8, or a
// bidirectional control) is refused once and its prompt written again;
// the next word is taken.
// Everything else is kept as typed: letters of any script, a no-break
// space, and a lone byte 0x80 to 0x9F, which in a name typed in another
// encoding is a letter, not a control.
TEST(Interview, DetailsWithControlCharactersAreAskedAgain)
{
    struct Case {
        std::string name;
        std::string word;
        bool refused;
    };
    const auto cases = std::to_array<Case>({
        {"unit separator 0x1F",
         "A\x1F"
         "b",
         true},
        {"DEL 0x7F",
         "A\x7F"
         "b",
         true},
        {"first C1 control, C2 80",
         "A\xC2\x80"
         "b",
         true},
        {"last C1 control, C2 9F",
         "A\xC2\x9F"
         "b",
         true},
        {"escape, as an arrow key sends", "A\x1B[D", true},
        // The bidirectional embeddings, overrides and isolates, which
        // make text read in another order than it holds; their
        // neighbours, and the marks, reorder nothing.
        {"first embedding, U+202A", "A\xE2\x80\xAA", true},
        {"right-to-left override, U+202E", "12\xE2\x80\xAE", true},
        {"first isolate, U+2066", "A\xE2\x81\xA6", true},
        {"pop directional isolate, U+2069", "A\xE2\x81\xA9", true},
        {"narrow no-break space, U+202F", "A\xE2\x80\xAF", false},
        {"U+206A, after the isolates", "A\xE2\x81\xAA", false},
        {"right-to-left mark, U+200F", "A\xE2\x80\x8F", false},
        {"Hebrew letters", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", false},
        {"a window title sequence", "\x1B]0;owned\x07", true},
        {"NUL", std::string("A\0b", 3), true},
        {"backspace", "Ann\b\b\bBob", true},
        {"no-break space, C2 A0",
         "A\xC2\xA0"
         "b",
         false},
        {"letters of other scripts", "\xC3\x89lo\xC3\xAFse\xE6\x9D\x8E", false},
        {"a lone byte 0x9B, not UTF-8",
         "A\x9B"
         "b",
         false},
        {"punctuation", "O'Brien-Smith,Jr.", false},
    });
    const std::string first = " Please enter your first name \n\n";
    for (const Case& c : cases) {
        std::istringstream in(c.word + " Ann Lee 01/02/2015\n");
        std::ostringstream out;
        const Participant participant = read_participant(in, out);
        if (c.refused) {
            EXPECT_EQ(participant.first_name, "Ann") << c.name;
            EXPECT_EQ(participant.last_name, "Lee") << c.name;
            std::string asked = first;
            asked += "\n Please enter letters, digits and punctuation only.\n";
            asked += first;
            asked += "\n Please enter your last name\n\n";
            EXPECT_TRUE(out.str().starts_with(asked)) << c.name;
        } else {
            EXPECT_EQ(participant.first_name, c.word) << c.name;
            EXPECT_EQ(participant.last_name, "Ann") << c.name;
            EXPECT_TRUE(out.str().starts_with(first + "\n Please enter your last name\n\n")) << c.name;
        }
    }
}

// A rating is a few characters; a word of more than 32 bytes is refused
// unread, even when it would spell a rating.
TEST(Interview, AnswerWordsLongerThan32BytesAreAskedAgain)
{
    const std::string q1 = " Q1: I found myself getting upset by quite trival things\n";
    const std::string again = q1 + test::rating_refused + q1 + " \n Q2: ";
    struct Case {
        std::string word;
        bool refused;
    };
    for (const Case& c : {Case{std::string(31, '0') + "2", false}, Case{std::string(32, '0') + "2", true}}) {
        const ScratchDir dir;
        const Transcript t =
            interview("Ann Lee 01/02/2015 " + c.word + " 2 " + answers("1", 41), dir / "dass42result.txt");
        EXPECT_TRUE(succeeded(t.run)) << c.word.size();
        EXPECT_EQ(t.out.find(again) != std::string::npos, c.refused) << c.word.size();
        EXPECT_EQ(answer(t.run.responses, 1), 2) << c.word.size();
    }
}

TEST(Interview, EmptyInputLeavesEveryDetailEmpty)
{
    const ScratchDir dir;
    const Transcript t = interview("", dir / "dass42result.txt");
    EXPECT_EQ(t.run.participant.first_name, "");
    EXPECT_EQ(t.run.participant.last_name, "");
    EXPECT_EQ(t.run.participant.date, "");
    EXPECT_NE(t.out.find("\nHello\t\t you are about to participate"), std::string::npos);
}

TEST(Interview, LastAnswerAtTheVeryEndOfInputCompletesTheRun)
{
    const ScratchDir dir;
    const Transcript t = interview("Ann Lee 01/02/2015 " + answers("1", 41) + "1", dir / "dass42result.txt");
    EXPECT_TRUE(succeeded(t.run));
    EXPECT_EQ(read_file(dir / "dass42result.txt"), fixture("all_ones.dass42result.txt"));
    EXPECT_TRUE(t.out.ends_with("\nPlease press ENTER twice to exit...\n"));
}

// Input that serves one character at a time and remembers how far it
// was looked at, as a terminal would block on the first character not yet
// typed.
struct TypedInput : std::streambuf {
    std::string typed;
    std::size_t taken = 0;
    std::size_t looked_at = 0;

    explicit TypedInput(std::string text) : typed(std::move(text)) {}

    int_type underflow() override
    {
        if (taken == typed.size()) {
            return traits_type::eof();
        }
        looked_at = std::max(looked_at, taken + 1);
        return traits_type::to_int_type(typed[taken]);
    }

    int_type uflow() override
    {
        const int_type c = underflow();
        if (c != traits_type::eof()) {
            ++taken;
        }
        return c;
    }
};

// A blank typed after the last answer, then ENTER: the wait discards
// the rest of that line and then waits for one more ENTER, looking no
// further than it.
TEST(Interview, ExitWaitWaitsForOneMoreLineAndNoFurther)
{
    TypedInput typed(" \n\nnot typed yet");
    std::istream in(&typed);
    std::ostringstream out;
    wait_for_exit(in, out);
    EXPECT_EQ(typed.looked_at, 3U);
    EXPECT_EQ(out.str(), "\nPlease press ENTER twice to exit...\n");
}

// Output that takes a set number of characters and refuses the rest, as a
// full disk or a closed pipe would.
struct FailingOutput : std::streambuf {
    std::size_t room;

    explicit FailingOutput(std::size_t characters) : room(characters) {}

    int_type overflow(int_type c) override
    {
        if (room == 0) {
            return traits_type::eof();
        }
        --room;
        return traits_type::not_eof(c);
    }
};

TEST(Interview, UnwritableOutputStillSavesButSkipsTheExitWait)
{
    for (const std::size_t room : {std::size_t{0}, std::size_t{500}, std::size_t{3200}}) {
        const ScratchDir dir;
        FailingOutput failing(room);
        std::ostream out(&failing);
        std::istringstream in(fixture("all_ones.in") + "\nleft over");
        std::ostringstream err;

        const Interview run = run_interview(in, out, err, dir / "dass42result.txt");

        EXPECT_FALSE(run.shown) << room;
        EXPECT_FALSE(succeeded(run)) << room;
        EXPECT_TRUE(run.save.in_place) << room;
        EXPECT_EQ(err.str(), "") << "the caller, which knows the reason, reports it";
        EXPECT_EQ(left_unread(in), "\n\nleft over") << room;
    }
}

} // namespace
} // namespace dass42
