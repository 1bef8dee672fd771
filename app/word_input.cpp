#include "app/word_input.hpp"

#include <ios>
#include <locale>
#include <streambuf>

#include "characters/characters.hpp"

namespace dass42 {

WordRead read_word(std::istream& in, std::string& word, WordLimit limit)
{
    using traits = std::istream::traits_type;
    word.clear();
    // Room for the longest word kept, taken at once, so that the word
    // never grows past it.
    word.reserve(limit.bytes);
    const std::istream::sentry after_leading_whitespace(in);
    if (!after_leading_whitespace) {
        return WordRead::Ended;
    }
    const auto& classes = std::use_facet<std::ctype<char>>(in.getloc());
    std::streambuf& source = *in.rdbuf();
    std::size_t characters = 0;
    bool too_long = false;
    for (auto next = source.sgetc();; next = source.snextc()) {
        if (traits::eq_int_type(next, traits::eof())) {
            // Remembered, so that nothing reads past the end of input.
            in.setstate(std::ios::eofbit);
            break;
        }
        const char c = traits::to_char_type(next);
        if (classes.is(std::ctype_base::space, c)) {
            break;
        }
        if (!continues_a_character(c)) {
            ++characters;
        }
        too_long = too_long || characters > limit.characters || word.size() == limit.bytes;
        if (!too_long) {
            word += c;
        }
    }
    if (too_long) {
        word.clear();
        return WordRead::TooLong;
    }
    return WordRead::Taken;
}

} // namespace dass42
