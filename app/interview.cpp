#include "app/interview.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/save_result.hpp"
#include "app/word_input.hpp"
#include "characters/characters.hpp"
#include "instrument/rating.hpp"
#include "report/result_file.hpp"
#include "report/result_screen.hpp"
#include "skeleton/program.hpp"

namespace dass42 {

namespace {

// A rating is a digit with perhaps a sign; 32 bytes leaves ample room for
// leading zeros, and a longer word is refused unread rather than held.
constexpr WordLimit answer_limit{.characters = 32, .bytes = 32};

constexpr WordLimit detail_limit{.characters = detail_characters, .bytes = detail_bytes};
// The refusal names the limit in words.
static_assert(detail_characters == 256, "the refusal names 256 characters"); // NOLINT(readability-magic-numbers)
constexpr std::string_view detail_too_long = "\n Please enter at most 256 characters.\n";
// A detail is shown on screens and saved: a control character in it, an
// arrow key's escape sequence say, would steer whatever terminal later
// shows it.
constexpr std::string_view detail_has_control = "\n Please enter letters, digits and punctuation only.\n";

constexpr std::string_view rating_refused = "\n Please answer with a number from 0 to 3.\n";

// A detail longer than the limit, or holding a control character, is
// refused and asked for again; one whose read fails stays empty.
void read_detail(std::istream& in, std::ostream& out, std::string_view prompt, std::string& detail)
{
    out << prompt;
    for (;;) {
        const WordRead read = read_word(in, detail, detail_limit);
        if (read == WordRead::TooLong) {
            out << detail_too_long << prompt;
        } else if (read == WordRead::Taken && holds_control(detail)) {
            detail.clear();
            out << detail_has_control << prompt;
        } else {
            return;
        }
    }
}

void introduce(std::ostream& out, const Participant& participant)
{
    out << "\nHello\t" << participant.first_name
        << "\t you are about to participate in the DASS-42. This test is a \n"
           " self reporting questionaire consisting of 42 questions examining DEPRESSION, \n"
           " ANXIETY & STRESS.\n";
}

void explain_rating_scale(std::ostream& out)
{
    out << "\n Please answer the following questions regarding how you have felt consistently over the last 2 "
           "week period. Your answers MUST be a numeric value of 0 to 3. \n\n";
    for (std::int32_t rating = lowest_rating; rating <= highest_rating; ++rating) {
        out << "Where " << rating << " = " << rating_legend.at(static_cast<std::size_t>(rating - lowest_rating))
            << '\n';
    }
    out << "\n\n";
}

// Asks the item until it gets a rating on the scale, or input ends.
std::optional<std::int32_t> ask_item(std::istream& in, std::ostream& out, const Item& item)
{
    out << console_prompt(item);
    std::string word;
    // A word too long to be a rating comes back empty, which is none.
    while (read_word(in, word, answer_limit) != WordRead::Ended) {
        if (const auto rating = parse_rating(word)) {
            return rating;
        }
        out << rating_refused << console_prompt(item);
    }
    return std::nullopt;
}

// Asks the items in order until each has a valid answer or input ends;
// returns how many were answered.
std::size_t administer_items(std::istream& in, std::ostream& out, Responses& responses)
{
    std::size_t answered = 0;
    for (const Item& item : item_bank) {
        const std::optional<std::int32_t> rating = ask_item(in, out, item);
        if (!rating) {
            break;
        }
        answer(responses, item.number) = *rating;
        ++answered;
    }
    return answered;
}

} // namespace

Participant read_participant(std::istream& in, std::ostream& out)
{
    // A detail whose read fails stays empty and the run goes on; the first
    // answer then finds input ended and stops the run there.
    Participant participant;
    read_detail(in, out, " Please enter your first name \n\n", participant.first_name);
    read_detail(in, out, "\n Please enter your last name\n\n", participant.last_name);
    read_detail(in, out, "\n please enter today's date in format DD/MM/YYYY\n\n", participant.date);
    return participant;
}

void wait_for_exit(std::istream& in, std::ostream& out)
{
    // The line that gave the last answer ended with the first ENTER, so at
    // a terminal one more ENTER, a line of its own, ends the run.
    out << "\nPlease press ENTER twice to exit...\n";
    for (int line = 0; line < 2; ++line) {
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

// out and err come in the order of the standard streams they stand for.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Interview run_interview(std::istream& in, std::ostream& out, std::ostream& err,
                        const std::filesystem::path& result_path)
{
    Interview run;
    out << "Hello how are you? \n\n";
    run.participant = read_participant(in, out);
    introduce(out, run.participant);
    explain_rating_scale(out);
    run.answered = administer_items(in, out, run.responses);
    if (run.answered < item_count) {
        // Scoring a partial questionnaire would report totals that look
        // valid but are not, so the run stops with nothing shown or saved,
        // its last prompt on screen before the caller says why.
        out.flush();
        return run;
    }
    run.scores = score_responses(run.responses);
    print_result_screen(out, run.participant, run.scores);
    // Saved even when the screen could not be written: the answers are
    // complete and are not to be lost.
    run.save = save_result_file(result_path, run.participant, run.responses, run.scores);
    // Standard error may share the terminal: the report comes after the
    // whole screen.
    out.flush();
    static_cast<void>(report_save(err, {.noun = "results", .lost = "; the results shown were not saved"},
                                  result_path.string(), run.save));
    // Nobody can have seen a request for ENTER that could not be written.
    if (out) {
        wait_for_exit(in, out);
    }
    run.shown = static_cast<bool>(out);
    return run;
}

bool succeeded(const Interview& run)
{
    return run.answered == item_count && run.save.in_place && !run.save.error && run.shown;
}

} // namespace dass42
