#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/system.hpp"

// What the launcher asks of the system. Only Windows builds the launcher,
// where a program started from the Start menu or by a double click has no
// folder of the participant's own to save in; windows/ makes this.

namespace dass42 {

// The user's Documents folder, wherever it was moved (a synced folder, a
// redirected one); empty, with error set, where there is none.
std::filesystem::path documents_folder(std::error_code& error);

// Makes folder: true where it was made, false where something stood
// there already, false with error set where it could not be made. A path
// longer than Windows' 260 characters (Documents moved deep) is taken.
bool make_folder(const std::filesystem::path& folder, std::error_code& error);

// Removes folder if it is empty, however long its path.
void remove_folder_if_empty(const std::filesystem::path& folder);

// The program called name in the folder this program was started from.
std::filesystem::path beside_this_program(std::string_view name);

struct Ran {
    int status = 0;        // the program's exit status
    std::error_code error; // why it could not be started, or its end not learned; then status means nothing
};

// Starts program in folder, at the same console and with the same
// standard streams, and waits for it to end. Ctrl+C and Ctrl+Break are
// the program's to answer while it runs, not this one's. A folder whose
// path is too long for a working directory is given in its short form;
// where it has none short enough, the error is filename_too_long.
Ran run_and_wait(const std::filesystem::path& program, const std::filesystem::path& folder);

} // namespace dass42
