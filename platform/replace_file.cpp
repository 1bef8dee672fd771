#include "platform/replace_file.hpp"

#include <string>

#include "platform/events.hpp"
#include "platform/new_file.hpp"
#include "platform/system.hpp"

// The replacement as every system makes it, over the new file each
// system layer opens, writes, commits and abandons.

namespace dass42 {

std::error_code replacement_refusal(const std::filesystem::path& target)
{
    return refusal_of(what_stands_at(target).kind, LinkAtTarget::replaced);
}

ReplacementFile open_replacement(const std::filesystem::path& target, LinkAtTarget link)
{
    ReplacementFile replacement;
    replacement.error = replacement_refusal(target);
    if (!replacement.error) {
        replacement.file = open_new_file(target, link, replacement.error);
    }
    return replacement;
}

std::error_code write_replacement(ReplacementFile& replacement, std::string_view content)
{
    if (!replacement.file) {
        return replacement.error ? replacement.error : std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (!replacement.error) {
        replacement.error = write_new_file(*replacement.file, content);
    }
    return replacement.error;
}

Replacement commit_replacement(ReplacementFile& replacement)
{
    if (!replacement.file) {
        return {.in_place = false, .error = replacement.error, .leftover = {}};
    }
    Replacement result = commit_new_file(*replacement.file, replacement.error);
    replacement.file.reset();
    return result;
}

void abandon_replacement(ReplacementFile& replacement)
{
    replacement.file.reset();
}

Replacement replace_file(const std::filesystem::path& target, std::string_view content)
{
    // Held before any file exists, so that no event ends the run with the
    // content left under another name; the commit holds them again, and
    // this hold, made first, ends last.
    const EventHold held;
    if (held.error) {
        return {.in_place = false, .error = held.error, .leftover = {}};
    }
    ReplacementFile replacement = open_replacement(target);
    static_cast<void>(write_replacement(replacement, content));
    return commit_replacement(replacement);
}

} // namespace dass42
