#pragma once

#include <filesystem>

namespace dass42 {

// Gives the new file at fd the access of the file it is to replace, when
// that file is the runner's own: its permission bits, its group where the
// runner may set it, and its access control list. A file of anyone else's,
// a symbolic link or nothing at all lends nothing, and the new file stays
// as it was created. Best effort: what cannot be set is left, and the file
// is never left open to anyone the earlier one was not.
void lend_earlier_access(int fd, const std::filesystem::path& target);

} // namespace dass42
