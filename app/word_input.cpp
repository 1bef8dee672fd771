#include "app/word_input.hpp"

#include <ios>
#include <locale>
#include <streambuf>

namespace dass42 {

WordRead read_word(std::istream& in, std::string& word, std::size_t limit)
{
    using traits = std::istream::traits_type;
    word.clear();
    const std::istream::sentry after_leading_whitespace(in);
    if (!after_leading_whitespace) {
        return WordRead::Ended;
    }
    const auto& classes = std::use_facet<std::ctype<char>>(in.getloc());
    std::streambuf& source = *in.rdbuf();
    bool too_long = false;
    try {
        for (auto next = source.sgetc();; next = source.snextc()) {
            if (traits::eq_int_type(next, traits::eof())) {
                in.setstate(std::ios::eofbit);
                break;
            }
            const char c = traits::to_char_type(next);
            if (classes.is(std::ctype_base::space, c)) {
                break;
            }
            if (word.size() < limit) {
                word += c;
            } else {
                too_long = true;
            }
        }
    } catch (...) {
        // The stream's own extractors turn a failing source into a bad
        // stream; so does this one.
        word.clear();
        in.setstate(std::ios::badbit);
        return WordRead::Ended;
    }
    if (too_long) {
        word.clear();
        return WordRead::TooLong;
    }
    return WordRead::Taken;
}

} // namespace dass42
