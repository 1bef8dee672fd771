#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/replace_file.hpp"

// What each system layer provides for a replacement: the new file opened,
// written, committed, and abandoned when let go (AbandonNewFile). The
// rest, the same on every system, is written once beside the interface.

namespace dass42 {

// Opens the new file that is to take target's place, beside it; none,
// with error set, where it cannot be. What stands at target is looked at
// again just before the commit puts the file in its place, and refused as
// refusal_of says with `link`.
NewFileHandle open_new_file(const std::filesystem::path& target, LinkAtTarget link, std::error_code& error);

// Appends bytes.
std::error_code write_new_file(NewFile& file, std::string_view bytes);

// Puts the new file in target's place, every event that can be held held
// while it is named and flushed. Where an earlier write failed (`failure`),
// the file is removed instead, and the failure returned.
Replacement commit_new_file(NewFile& file, std::error_code failure);

} // namespace dass42
