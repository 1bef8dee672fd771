/*
 * Formats the clock reading into a fixed buffer, then appends the attempt number when it is above
 * 1.
 */
#include "launcher/session_folder.hpp"

#include <array>
#include <cstdio>

namespace dass42 {

std::string session_folder_name(const LocalClock& started, int attempt)
{
    // "YYYY-MM-DD HH.MM.SS" and room for any year snprintf may be given.
    constexpr std::size_t longest_name = 64;
    std::array<char, longest_name> name{};
    const int length = std::snprintf(name.data(), name.size(), "%04d-%02d-%02d %02d.%02d.%02d", started.year,
                                     started.month, started.day, started.hour, started.minute, started.second);
    std::string made(name.data(), static_cast<std::size_t>(length));
    // For a start on 5 March 2024 at 09:07:02, attempt 1 gives "2024-03-05 09.07.02" and attempt 2
    // gives "2024-03-05 09.07.02-2".
    if (attempt > 1) {
        made += '-';
        made += std::to_string(attempt);
    }
    return made;
}

} // namespace dass42
