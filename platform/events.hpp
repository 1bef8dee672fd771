#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace dass42 {

// Every event that would end the program and can be held (a signal on
// Linux; Ctrl+C, Ctrl+Break and a console's close on Windows), held from
// the hold's start to its end, and taking effect then. Holds nest: each
// end restores what its start found, and only the outermost lets the
// events through.
struct EventHold {
    std::error_code error; // why the events could not be held; none is held then
    // What was held before, as the system keeps it: room for the largest
    // signal set a C library has.
    static constexpr std::size_t most_found = 128;
    alignas(std::uint64_t) std::array<unsigned char, most_found> found{};

    EventHold();
    ~EventHold();
    EventHold(const EventHold&) = delete;
    EventHold& operator=(const EventHold&) = delete;
    EventHold(EventHold&&) = delete;
    EventHold& operator=(EventHold&&) = delete;
};

} // namespace dass42
