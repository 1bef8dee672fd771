#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace dass42 {

// The directory a relative or absolute path names its file in.
std::filesystem::path directory_of(const std::filesystem::path& target);

// A new file, private to its creator, that is to take a target's place.
// Where the file system allows, it has no name until commit, so a run
// killed before then leaves nothing behind; elsewhere it is created under
// a temporary name beside the target. Unless committed, it is removed.
struct TemporaryFile {
    explicit TemporaryFile(std::filesystem::path replaced);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Why the file could not be created; empty once it was.
    std::error_code error;
    int fd = -1;

    // Closes the file and puts it in the target's place in one step.
    std::error_code commit();

private:
    std::error_code name_it();

    std::filesystem::path target;
    std::string name; // the temporary name, empty while it has none
    bool committed = false;
};

} // namespace dass42
