#pragma once

#include <filesystem>
#include <memory>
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

// A file being written to take target's place, in the shape of a lock
// file: opened, written in parts, then committed or abandoned. Until the
// commit it has no name, or a temporary one beside the target; the target
// stays untouched unless the whole content was written and flushed to
// disk. The new file is private to the runner, or keeps the access of the
// runner's own file it replaces. A symbolic link at the name is replaced,
// not followed. No event that can be held ends the program while the
// file is named and flushed; one that ends it while it is written leaves
// nothing behind, but for the named temporary used where the directory
// can hold no unnamed file.
struct ReplacementFile {
    struct State;
    std::unique_ptr<State> state; // none once committed or abandoned, or if it could not be opened
    std::error_code error;        // the first failure, of the open or of a write

    ReplacementFile();
    ~ReplacementFile(); // abandons what was not committed
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
};

ReplacementFile open_replacement(const std::filesystem::path& target);

// Appends content; returns the first failure so far, after which nothing
// more is written and the commit fails with it.
std::error_code write_replacement(ReplacementFile& replacement, std::string_view content);

// Puts what was written in the target's place, all at once.
Replacement commit_replacement(ReplacementFile& replacement);

// Removes what was written; the target stays as it was.
void abandon_replacement(ReplacementFile& replacement);

// The replacement in one call, every event that can be held held from
// before the file exists to its end; a failure to hold them fails the
// replacement before any file exists. Once a file exists, nothing is
// allocated where running out of memory could leave it behind.
Replacement replace_file(const std::filesystem::path& target, std::string_view content);

} // namespace dass42
