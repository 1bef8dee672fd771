#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace dass42 {

enum class WordRead {
    Taken,   // word holds the whole word
    TooLong, // the word was over a limit; it was read and dropped
    Ended,   // no word: input ended or failed first
};

// How much of a word is kept, in characters as continues_a_character
// counts them and in bytes.
struct WordLimit {
    std::size_t characters;
    std::size_t bytes;
};

// Reads the next whitespace-delimited word as formatted extraction does,
// but never holds more than limit.bytes of it, so no input, however long,
// decides how much memory a run takes. A source that fails has ended, as
// far as the word is concerned; why it failed is the source's to say.
WordRead read_word(std::istream& in, std::string& word, WordLimit limit);

} // namespace dass42
