#pragma once

#include <filesystem>

#include <sys/stat.h>

#include "posix/differences.hpp"

// The file a save replaces, looked at before the new file exists, and the
// access it lends the new file when it is the runner's own.

namespace dass42 {

struct EarlierFile {
    bool exists = false; // something does, or may: only a sure absence counts as none
    bool lends = false;  // it is the runner's own regular file, whose access the new file takes
    struct stat info {};
    AccessListHandle acl; // read where it lends
};

// What stands at target. The runner's own regular file is looked at
// through a descriptor, so that everything read comes from the one file
// that was found to be the runner's; a file the runner may not read is
// looked at by name.
EarlierFile look_at_earlier(const std::filesystem::path& target);

// Gives the new file at fd the access of the file it is to replace, when
// that file is the runner's own: its permission bits, its group where the
// runner may set it, and its access control list, exactly, or none where
// it had none. A file of anyone else's, a symbolic link or nothing at all
// lends nothing, and the new file stays as it was created. Best effort:
// what cannot be set is left, and the file is never left open to anyone
// the earlier one was not.
void lend_access(int fd, const EarlierFile& earlier);

} // namespace dass42
