#pragma once

#include <string>

namespace dass42 {

// Each detail is one word as typed, kept byte for byte; empty when input
// ended before it was given.
struct Participant {
    std::string first_name;
    std::string last_name;
    std::string date;
};

} // namespace dass42
