#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/system.hpp"

namespace dass42 {

// What became of a replacement.
struct Replacement {
    bool in_place = false; // the new content took the target's place
    // The first failure, empty if none. When in_place, it is the flush of
    // the directory that failed: the file is saved, but a crash could still
    // bring back what stood there before.
    std::error_code error;
    // The new file's temporary name where a failed save could not remove
    // it (an append-only directory): the whole content is there.
    std::string leftover;
};

// The new file while it is made, as the system layer keeps it; let go,
// it is abandoned.
struct NewFile;
struct AbandonNewFile {
    void operator()(NewFile* file) const noexcept;
};
using NewFileHandle = std::unique_ptr<NewFile, AbandonNewFile>;

// A file being written to take target's place, in the shape of a lock
// file: opened, written in parts, then committed or abandoned. Until the
// commit it has no name, or a temporary one beside the target; the target
// stays untouched unless the whole content was written and flushed to
// disk. The new file is private to the runner, or keeps the access of the
// runner's own file it replaces.
//
// Only a regular file, or nothing, is replaced: a directory, a device, a
// FIFO or a socket at the name is refused before any file exists, for
// replacing one would remove it (a device, as root) or hand the content to
// whatever reads it. A symbolic link at the name is replaced, not
// followed: a folder others may write must not send the content elsewhere.
//
// No event that can be held ends the program while the file is named and
// flushed; one that ends it while it is written leaves nothing behind, but
// for the named temporary used where the directory can hold no unnamed
// file.
struct ReplacementFile {
    NewFileHandle file;    // none once committed or abandoned, or if it could not be opened
    std::error_code error; // the first failure, of the open or of a write
};

// How many replacements a run keeps open at once, each perhaps a named
// temporary while the run waits for input, which a signal that ends the
// run must not leave behind: the system layer keeps that many names for
// its handler, and dass42-csv opens one for each of its file destinations.
inline constexpr std::size_t most_open_replacements = 4;

// What a replacement does with a symbolic link at the target's name:
// replaces it, as a save of results does, or refuses it, as a save of
// the table the user named does.
enum class LinkAtTarget { replaced, refused };

// Opens the replacement of target, refused as replacement_refusal says;
// what stands there is looked at again just before the new file takes its
// place, and refused then as refusal_of says, the link too where `link`
// refuses it.
ReplacementFile open_replacement(const std::filesystem::path& target, LinkAtTarget link = LinkAtTarget::replaced);

// Why what stands at target may not be replaced: is_a_directory for a
// directory, ReplacementRefusal::not_a_regular_file for anything else
// that is not a regular file; nothing for a regular file, a symbolic link
// or nothing at all.
std::error_code replacement_refusal(const std::filesystem::path& target);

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

// What a save refuses to replace, as its error: a directory (is_a_directory)
// or anything else that is not a regular file. Written here whole, since
// the system layers below refuse with it too.
struct ReplacementRefusalCategory : std::error_category {
    [[nodiscard]] const char* name() const noexcept override { return "replacement"; }
    [[nodiscard]] std::string message(int /*code*/) const override { return "not a regular file"; }
};

inline const std::error_category& replacement_category()
{
    static const ReplacementRefusalCategory category;
    return category;
}

enum class ReplacementRefusal { not_a_regular_file = 1 };

inline std::error_code make_error_code(ReplacementRefusal refusal)
{
    return {static_cast<int>(refusal), replacement_category()};
}

} // namespace dass42

template <>
struct std::is_error_code_enum<dass42::ReplacementRefusal> : std::true_type {
};

namespace dass42 {

// Why what stands at a name, of `kind`, may not be replaced, as
// replacement_refusal says; a symbolic link too where `link` refuses it.
inline std::error_code refusal_of(FileKind kind, LinkAtTarget link)
{
    switch (kind) {
    case FileKind::directory: return std::make_error_code(std::errc::is_a_directory);
    case FileKind::other: return ReplacementRefusal::not_a_regular_file;
    case FileKind::symbolic_link:
        return link == LinkAtTarget::refused ? ReplacementRefusal::not_a_regular_file : std::error_code{};
    case FileKind::none:
    case FileKind::regular: break;
    }
    return {};
}

} // namespace dass42
