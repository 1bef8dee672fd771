#pragma once

#include <system_error>

#include "platform/replace_file.hpp"
#include "posix/earlier_file.hpp"
#include "posix/temporary_file.hpp"

// The two ways the new file is made and named, one built, as CMake picks:
// Linux's unnamed file (new_file_unnamed.cpp), or a temporary named from
// the start (new_file_named.cpp), as on macOS.

namespace dass42 {

// Makes the new file beside the target.
std::error_code make_new_file(TempFile& file, const Places& places);

// Puts the written and flushed file in the target's place, every event
// held.
Replacement name_new_file(TempFile& file, const Places& places, const EarlierFile& earlier);

} // namespace dass42
