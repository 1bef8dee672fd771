#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/replace_file.hpp"
#include "posix/earlier_file.hpp"
#include "posix/removal_on_signal.hpp"

// The new file of a save, from before it exists to its end. It passes
// through these states, each function below taking it from one to the
// next:
//
//   - places: its names worked out (places_of), nothing on disk yet;
//   - made (make_new_file): Linux's unnamed file, which a crash or a
//     signal cannot leave behind, or else a temporary named beside the
//     target from the start (open_named), which a handler removes if a
//     signal ends the run while it waits (open_named_removed_on_signals);
//   - written: the content appended, the first failure kept;
//   - finished (finish): the earlier file's access taken, all on disk;
//   - in place (name_new_file, put_in_place): the target's name given in
//     one step and the directory flushed (flush_directory), every event
//     held; or, at any state before, failed (failed) or abandoned: the
//     file removed, or where it cannot be, its name said.
//
// Two ways of making and naming it, one of them built as CMake picks:
// Linux's unnamed file (new_file_unnamed.cpp), or a temporary named from
// the start (new_file_named.cpp), as on macOS. What both share is
// temporary_file.cpp's.

namespace dass42 {

// The names a save works with, made before any file exists: from then on
// the save allocates nothing where running out of memory could leave a
// file behind or fail a save that is done.
struct Places {
    std::string target;
    std::string directory;
    LinkAtTarget link = LinkAtTarget::replaced;
};

Places places_of(const std::filesystem::path& target, LinkAtTarget link);

// A file while it is made: its descriptor, open until it is closed to be
// put in place, and the name it has, if any. Whatever is still open is
// closed when it goes; a name is removed by `failed` or when the new file
// is abandoned, `failed` saying when it cannot be.
struct TempFile {
    int fd = -1;
    std::string name;
    std::string self;         // the unnamed file's name under /proc, empty for a named one
    int removal = no_removal; // what stops a signal's handler removing it, if one does

    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

// A temporary created under its name beside the target, so that the
// rename stays within one file system; read and written by the owner
// alone (less what the umask takes away, as mkstemp creates one).
std::error_code open_named(TempFile& file, const Places& places);

// The same, for a temporary that lives while the program waits: made with
// every event held, and removed by a signal that ends the run until
// stop_removing_on_signals(file.removal).
std::error_code open_named_removed_on_signals(TempFile& file, const Places& places);

// The access the file takes from the earlier one, and all of it on disk:
// before it takes the earlier file's place, or a crash could leave an
// empty file where the previous results were.
std::error_code finish(const TempFile& file, const EarlierFile& earlier);

// Why what stands at the target now may not be replaced, looked at again
// just before the file takes its place: what was put there while the file
// was written is refused as it would have been at the start.
std::error_code refused_now(const Places& places);

// A save that failed: the file is removed, and where its name cannot be
// (an append-only directory), the failure says where the content is.
Replacement failed(TempFile& file, std::error_code error);

// Makes the new name durable, so that a crash cannot bring back the
// earlier file once the save has been reported done.
std::error_code flush_directory(const Places& places);

// Closes the named file, checking that the close, too, went well, and
// puts it in the target's place in one step.
Replacement put_in_place(TempFile& file, const Places& places);

// Makes the new file beside the target, as the flavour built does.
std::error_code make_new_file(TempFile& file, const Places& places);

// Puts the written and flushed file in the target's place, every event
// held, as the flavour built does.
Replacement name_new_file(TempFile& file, const Places& places, const EarlierFile& earlier);

} // namespace dass42
