#include "posix/temporary_file.hpp"

// The new file where the system has no unnamed file (macOS, and Linux
// where DASS42_PORTABLE_POSIX asks for it, so that it is tested here): a
// temporary named from the start beside the target, removed by a handler
// if a signal ends the run while it is written.

namespace dass42 {

std::error_code make_new_file(TempFile& file, const Places& places)
{
    return open_named_removed_on_signals(file, places);
}

Replacement name_new_file(TempFile& file, const Places& places, const EarlierFile& /*earlier*/)
{
    return put_in_place(file, places);
}

} // namespace dass42
