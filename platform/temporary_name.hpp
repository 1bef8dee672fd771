#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/system.hpp"

// The names a new file takes beside its target while it is made, the same
// on every system, and the one loop that tries them: each system layer
// calls it with its own exclusive create. Written here whole, so that the
// layer below calls nothing back up.

namespace dass42 {

// How many names a temporary tries before the save gives up: enough that
// a name taken by chance never fails a save, few enough that a directory
// flooded with such names fails it at once rather than never.
inline constexpr int temporary_attempts = 100;

// A seed for temporary_name, another for each run.
inline std::uint64_t temporary_seed()
{
    const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The process in the high half, so that two runs started in the same
    // tick still differ.
    constexpr unsigned high_half = 32;
    return clock ^ (process_number() << high_half);
}

// The name of a temporary beside target at the given attempt: target's
// name, a dot and six letters or digits, as mkstemp makes them. They need
// not be hard to guess: a temporary is created only where nothing stands.
// Where target's name is too long for that, its end is left out, never
// inside a character, so that the name fits the longest a folder holds
// (255 units: bytes on Linux and macOS, UTF-16 units on Windows).
inline std::filesystem::path temporary_name(const std::filesystem::path& target, std::uint64_t seed, int attempt)
{
    using Unit = std::filesystem::path::value_type;
    constexpr std::size_t longest_name = 255;
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t suffix_length = 6;
    // Whether unit continues a character begun before it: a UTF-8
    // continuation byte, or the second half of a UTF-16 surrogate pair.
    const auto continues = [](auto unit) {
        if constexpr (sizeof(Unit) == 1) {
            constexpr auto continuation_mask = 0xC0U;
            constexpr auto continuation = 0x80U;
            return (static_cast<unsigned char>(unit) & continuation_mask) == continuation;
        } else {
            constexpr auto low_surrogate_first = 0xDC00U;
            constexpr auto low_surrogate_last = 0xDFFFU;
            const auto value = static_cast<unsigned>(unit);
            return value >= low_surrogate_first && value <= low_surrogate_last;
        }
    };
    std::filesystem::path::string_type name = target.filename().native();
    if (name.size() + 1 + suffix_length > longest_name) {
        std::size_t kept = longest_name - 1 - suffix_length;
        while (kept > 0 && continues(name[kept])) {
            --kept;
        }
        name.resize(kept);
    }
    name += Unit{'.'};
    seed += static_cast<std::uint64_t>(attempt);
    for (std::size_t at = 0; at < suffix_length; ++at) {
        name += static_cast<Unit>(letters[static_cast<std::size_t>(seed % letters.size())]);
        seed /= letters.size();
    }
    return target.parent_path() / name;
}

// What one try at a temporary's name came to.
enum class Tried { made, taken, failed };

// Tries target's temporary names in turn, `create` making the file under
// each exclusively, until one is made or fails for another reason than a
// taken name, or temporary_attempts are spent; what the last try came to.
template <typename Create>
Tried try_temporary_names(const std::filesystem::path& target, Create&& create)
{
    const std::uint64_t seed = temporary_seed();
    Tried tried = Tried::taken;
    for (int attempt = 0; attempt < temporary_attempts && tried == Tried::taken; ++attempt) {
        tried = create(temporary_name(target, seed, attempt));
    }
    return tried;
}

} // namespace dass42
