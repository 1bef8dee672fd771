#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace dass42 {

// What became of a replacement.
struct Replacement {
    bool in_place = false; // the new content took the target's place
    // The first failure, empty if none. When in_place, it is the flush of
    // the directory that failed: the file is saved, but a crash could still
    // bring back what stood there before.
    std::error_code error;
    // The new file's temporary name where a failed save could not remove
    // it (an append-only directory): the whole record is there.
    std::string leftover;
};

// Replaces the file at target with content, all at once: what stood
// there stays untouched unless the new content was written in full and
// flushed to disk. The new file is private to the runner, or keeps the
// access of the runner's own file it replaces. A symbolic link at the name
// is replaced, not followed. No signal that can be held ends the program
// between the file's creation and the directory's flush; a failure to hold
// them fails the replacement before any file exists.
Replacement replace_file(const std::filesystem::path& target, std::string_view content);

} // namespace dass42
