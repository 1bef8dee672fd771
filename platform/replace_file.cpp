#include "platform/replace_file.hpp"

#include <chrono>
#include <string>

#include "platform/events.hpp"
#include "platform/new_file.hpp"
#include "platform/system.hpp"

// The replacement as every system makes it, over the new file each
// system layer opens, writes, commits and abandons.

namespace dass42 {

namespace {

struct RefusalCategory : std::error_category {
    [[nodiscard]] const char* name() const noexcept override { return "replacement"; }
    [[nodiscard]] std::string message(int /*code*/) const override { return "not a regular file"; }
};

} // namespace

std::error_code replacement_refusal(const std::filesystem::path& target)
{
    switch (what_stands_at(target).kind) {
    case FileKind::directory: return std::make_error_code(std::errc::is_a_directory);
    case FileKind::other: return ReplacementRefusal::not_a_regular_file;
    case FileKind::none:
    case FileKind::regular:
    case FileKind::symbolic_link: break;
    }
    return {};
}

namespace {

// The longest name a folder holds, in the units the system names files
// in: bytes on Linux, UTF-16 units on Windows.
constexpr std::size_t longest_name = 255;

// Whether unit continues a character begun before it: a UTF-8
// continuation byte, or the second half of a UTF-16 surrogate pair.
template <typename Unit>
constexpr bool continues(Unit unit)
{
    if constexpr (sizeof(Unit) == 1) {
        constexpr auto continuation_mask = 0xC0U;
        constexpr auto continuation = 0x80U;
        return (static_cast<unsigned char>(unit) & continuation_mask) == continuation;
    } else {
        constexpr auto low_surrogate_first = 0xDC00U;
        constexpr auto low_surrogate_last = 0xDFFFU;
        const auto value = static_cast<unsigned>(unit);
        return value >= low_surrogate_first && value <= low_surrogate_last;
    }
}

} // namespace

const std::error_category& replacement_category()
{
    static const RefusalCategory category;
    return category;
}

std::error_code make_error_code(ReplacementRefusal refusal)
{
    return {static_cast<int>(refusal), replacement_category()};
}

ReplacementFile open_replacement(const std::filesystem::path& target)
{
    ReplacementFile replacement;
    replacement.error = replacement_refusal(target);
    if (!replacement.error) {
        replacement.file = open_new_file(target, replacement.error);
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

std::uint64_t temporary_seed()
{
    const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The process in the high half, so that two runs started in the same
    // tick still differ.
    constexpr unsigned high_half = 32;
    return clock ^ (process_number() << high_half);
}

std::filesystem::path temporary_name(const std::filesystem::path& target, std::uint64_t seed, int attempt)
{
    using Unit = std::filesystem::path::value_type;
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t suffix_length = 6;
    std::filesystem::path::string_type name = target.filename().native();
    if (name.size() + 1 + suffix_length > longest_name) {
        std::size_t kept = longest_name - 1 - suffix_length;
        while (kept > 0 && continues(name[kept])) {
            --kept;
        }
        name.resize(kept);
    }
    name += Unit{'.'};
    seed += static_cast<std::uint64_t>(attempt);
    for (std::size_t at = 0; at < suffix_length; ++at) {
        name += static_cast<Unit>(letters[static_cast<std::size_t>(seed % letters.size())]);
        seed /= letters.size();
    }
    return target.parent_path() / name;
}

} // namespace dass42
