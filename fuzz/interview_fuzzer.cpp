// Feeds arbitrary bytes to a whole interview as its input and checks what
// must hold of every run: no detail is longer than 256 characters or
// 1,024 bytes or holds a control character; a complete questionnaire has
// ratings 0 to 3, totals that are the sums of their subscale's answers,
// and a saved file that is exactly the rendering of its records; an
// incomplete one saves nothing.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/interview.hpp"
#include "characters/characters.hpp"
#include "fuzz/invariant.hpp"
#include "instrument/rating.hpp"
#include "report/result_file.hpp"

namespace {

using namespace dass42;

// A file system in memory where there is one, since complete runs save
// (and flush to disk) their results on every iteration.
const std::filesystem::path& scratch_directory()
{
    static const std::filesystem::path directory = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "dass42-fuzz-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
        require(std::atexit([] { std::filesystem::remove_all(scratch_directory()); }) == 0,
                "the scratch directory can be removed at exit");
        return std::filesystem::path(pattern);
    }();
    return directory;
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The longest detail the interview keeps: 256 characters, as its refusal
// message says, of at most four bytes each in UTF-8.
constexpr std::size_t most_characters = 256;
constexpr std::size_t most_bytes = 1024;

// Every byte but a UTF-8 continuation byte starts a character.
std::size_t characters(const std::string& text)
{
    constexpr auto continuation_mask = 0xC0U;
    constexpr auto continuation = 0x80U;
    return static_cast<std::size_t>(std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & continuation_mask) != continuation; }));
}

constexpr std::int32_t highest_total = highest_rating * static_cast<std::int32_t>(items_per_subscale);

void check_complete(const Interview& run, const std::filesystem::path& result, const std::string& err)
{
    require(run.save.in_place && run.shown && succeeded(run), "a complete run succeeds");
    require(err.empty(), "a complete run reports nothing");
    ScaleScores sums;
    for (const Item& item : item_bank) {
        const std::int32_t rating = answer(run.responses, item.number);
        require(rating >= lowest_rating && rating <= highest_rating, "every stored answer is 0 to 3");
        switch (item.subscale) {
        case Subscale::Depression: sums.depression += rating; break;
        case Subscale::Anxiety: sums.anxiety += rating; break;
        case Subscale::Stress: sums.stress += rating; break;
        }
    }
    for (const Subscale subscale : report_order) {
        require(total(run.scores, subscale) >= 0 && total(run.scores, subscale) <= highest_total,
                "every total is 0 to 42");
        require(total(run.scores, subscale) == total(sums, subscale), "a total is the sum of its subscale");
    }
    std::ostringstream rendered;
    write_result_file(rendered, run.participant, run.responses, run.scores);
    require(read_file(result) == rendered.str(), "the saved file is the rendering of the records");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path result = scratch_directory() / "dass42result.txt";
    std::filesystem::remove(result);

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    const Interview run = run_interview(in, out, err, result);

    for (const std::string* detail : {&run.participant.first_name, &run.participant.last_name, &run.participant.date}) {
        require(characters(*detail) <= most_characters && detail->size() <= most_bytes,
                "no detail is longer than 256 characters or 1,024 bytes");
        require(!holds_control(*detail), "no detail holds a control character");
    }

    if (run.answered == item_count) {
        check_complete(run, result, err.str());
    } else {
        require(!run.save.in_place && !std::filesystem::exists(result), "an incomplete run saves nothing");
        require(err.str().empty(), "an incomplete run leaves saying why to its caller, which knows");
        require(out.str().find("Your test results") == std::string::npos, "an incomplete run shows no results");
    }
    const auto files = std::distance(std::filesystem::directory_iterator(scratch_directory()), {});
    require(files == (run.save.in_place ? 1 : 0), "no temporary file is left behind");
    return 0;
}
