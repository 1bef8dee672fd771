#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/replace_file.hpp"

// What each system layer provides for a replacement: the new file opened,
// written, committed, and abandoned when let go (AbandonNewFile). The
// rest, the same on every system, is written once beside the interface.

namespace dass42 {

// Opens the new file that is to take target's place, beside it; none,
// with error set, where it cannot be.
NewFileHandle open_new_file(const std::filesystem::path& target, std::error_code& error);

// Appends bytes.
std::error_code write_new_file(NewFile& file, std::string_view bytes);

// Puts the new file in target's place, every event that can be held held
// while it is named and flushed. Where an earlier write failed (`failure`),
// the file is removed instead, and the failure returned.
Replacement commit_new_file(NewFile& file, std::error_code failure);

// How many names a temporary tries before the save gives up: enough that
// a name taken by chance never fails a save, few enough that a directory
// flooded with such names fails it at once rather than never.
inline constexpr int temporary_attempts = 100;

// A seed for temporary_name, another for each run.
std::uint64_t temporary_seed();

// The name of a temporary beside target at the given attempt: target's
// name, a dot and six letters or digits, as mkstemp makes them. They need
// not be hard to guess: a temporary is created only where nothing stands.
// Where target's name is too long for that, its end is left out, never
// inside a character, so that the name fits the longest a folder holds.
std::filesystem::path temporary_name(const std::filesystem::path& target, std::uint64_t seed, int attempt);

} // namespace dass42
