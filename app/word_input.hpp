#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace dass42 {

enum class WordRead {
    Taken,   // word holds the whole word
    TooLong, // the word was longer than the limit; it was read and dropped
    Ended,   // no word: input ended or failed first
};

// Reads the next whitespace-delimited word as formatted extraction does,
// but never holds more than `limit` characters of it, so no input, however
// long, decides how much memory a run takes.
WordRead read_word(std::istream& in, std::string& word, std::size_t limit);

} // namespace dass42
