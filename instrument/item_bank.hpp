#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dass42 {

enum class Subscale { Depression, Anxiety, Stress };

inline constexpr std::size_t subscale_count = 3;

struct Item {
    int number;
    Subscale subscale;
    std::string_view text;
};

inline constexpr std::size_t item_count = 42;
inline constexpr std::size_t items_per_subscale = item_count / subscale_count;

using ItemBank = std::array<Item, item_count>;

// The statements keep their original wording, misspellings and trailing
// blanks included: saved result files and the participant see them verbatim.
// One row a line, to be read against the questionnaire.
// clang-format off
inline constexpr ItemBank item_bank{{
    {1, Subscale::Stress, "I found myself getting upset by quite trival things"},
    {2, Subscale::Anxiety, "I was aware of dryness of my mouth"},
    {3, Subscale::Depression, "I couldn't seem to experience any positive feeling at all "},
    {4, Subscale::Anxiety, "I experienced breathing difficulty e.g excessively rapid breathing, breathlessness in the absence of physical exertion"},
    {5, Subscale::Depression, "I couldn't seem to get going"},
    {6, Subscale::Stress, "I tended to over-react to situations"},
    {7, Subscale::Anxiety, "I had a feeling of shakiness e.g, legs going to give way"},
    {8, Subscale::Stress, "I found it difficult to relax"},
    {9, Subscale::Anxiety, "I found myself in situations that made me so anxious I was most relieved when they ended"},
    {10, Subscale::Depression, "I felt that I had nothing to look forward to"},
    {11, Subscale::Stress, "I found myself getting upset rather easily"},
    {12, Subscale::Stress, "I felt that I was using a lot of nervous energy"},
    {13, Subscale::Depression, "I felt sad and depressed"},
    {14, Subscale::Stress, "I found myself getting impatient when I was delayed in any way e.g lifts, traffic lights, being kept waiting"},
    {15, Subscale::Anxiety, "I had a feeling of faintness"},
    {16, Subscale::Depression, "I felt I had lost interest in just about everything "},
    {17, Subscale::Depression, "I felt I wasn't much of a person"},
    {18, Subscale::Stress, "I felt that I was rather touchy"},
    {19, Subscale::Anxiety, "I perspired noticebly e.g hands sweaty in the absence of high temperatures or physical exertion"},
    {20, Subscale::Anxiety, "I felt scared without any good reason"},
    {21, Subscale::Depression, "I felt that life wasn't worthwhile"},
    {22, Subscale::Stress, "I found it hard to wind down"},
    {23, Subscale::Anxiety, "I had difficulty in swallowing"},
    {24, Subscale::Depression, "I couldn't seem to get any enjoyment out of the things i did"},
    {25, Subscale::Anxiety, "I was aware of the action of my heart in the absence of physical exertion e.g sense of heart rate increase, heart missing a beat"},
    {26, Subscale::Depression, "I felt down hearted and blue"},
    {27, Subscale::Stress, "I found that I was very irritable"},
    {28, Subscale::Anxiety, "I felt I was close to panic"},
    {29, Subscale::Stress, "I found it hard to calm down after somthing upset me"},
    {30, Subscale::Anxiety, "I feared that I would be THROWN by some trivial but unfamiliar task"},
    {31, Subscale::Depression, "I was unable to become enthusiastic about anything"},
    {32, Subscale::Stress, "I found it difficult to tolerate interruptions to what I was doing"},
    {33, Subscale::Stress, "I was in a state of nervous tension"},
    {34, Subscale::Depression, "I felt I was pretty worthless"},
    {35, Subscale::Stress, "I was intolerant of anything that kept me from getting on with what I was doing"},
    {36, Subscale::Anxiety, "I felt terrified "},
    {37, Subscale::Depression, "I could see nothing in the future to be hopeful about"},
    {38, Subscale::Depression, "I felt that life was meaningless"},
    {39, Subscale::Stress, "I found myself getting agitated"},
    {40, Subscale::Anxiety, "I was worried about situations in which I might panic and make a fool of myself"},
    {41, Subscale::Anxiety, "I experienced trembling e.g in my hands"},
    {42, Subscale::Depression, "I found it difficult to work up the initiative to do things"},
}};
// clang-format on

// Item k must sit at position k, or an answer would be stored under, and
// scored as, another statement.
constexpr bool items_in_number_order()
{
    for (std::size_t position = 0; position < item_count; ++position) {
        if (item_bank[position].number != static_cast<int>(position) + 1) {
            return false;
        }
    }
    return true;
}
static_assert(items_in_number_order());

// The scoring key: the numbers of a subscale's items in ascending order,
// read off the item table so that the two can never disagree.
constexpr std::array<int, items_per_subscale> subscale_items(Subscale subscale)
{
    std::array<int, items_per_subscale> numbers{};
    std::size_t found = 0;
    for (const Item& item : item_bank) {
        if (item.subscale == subscale) {
            numbers.at(found++) = item.number;
        }
    }
    return numbers;
}

// The DASS-42 key gives each subscale a third of the items.
constexpr bool every_subscale_has_its_share()
{
    std::array<std::size_t, subscale_count> counts{};
    for (const Item& item : item_bank) {
        ++counts.at(static_cast<std::size_t>(item.subscale));
    }
    return std::all_of(counts.begin(), counts.end(), [](std::size_t n) { return n == items_per_subscale; });
}
static_assert(every_subscale_has_its_share());

// How the item is asked on the console.
std::string console_prompt(const Item& item);

// How the item starts its line in the result file; the answer follows it.
std::string file_line_head(const Item& item);

} // namespace dass42
