/*
 * Command-line arguments become a list of files, and each listed file becomes a checked record or
 * the words for why it is none. A pattern without a match travels through the list as a flag,
 * which read_record turns into a refusal without opening anything. System errors and
 * check_record's refusals leave through the same `refusal` string.
 */
#include "tabulate/inputs.hpp"

#include <utility>

#include "platform/system.hpp"
#include "skeleton/streams.hpp"
#include "tabulate/wildcards.hpp"

namespace dass42 {

std::vector<FileToRead> files_to_read(std::span<const std::string> arguments)
{
    std::vector<FileToRead> files;
    for (const std::string& argument : arguments) {
        if (shell_expands_wildcards() || argument == standard_input_name || !holds_wildcards(argument)) {
            files.push_back({.name = argument});
            continue;
        }
        const std::vector<std::string> names = expand_wildcards(argument);
        // The pattern itself is kept as the name, for the message; the loop below then adds
        // nothing.
        if (names.empty()) {
            files.push_back({.name = argument, .matched_nothing = true});
        }
        for (const std::string& name : names) {
            files.push_back({.name = name});
        }
    }
    return files;
}

ReadFile read_record(const FileToRead& file, std::string& bytes)
{
    if (file.matched_nothing) {
        // As the system says it of a name that leads nowhere.
        return {.record = std::nullopt, .refusal = "No such file or directory", .saved = std::nullopt};
    }
    const bool is_standard_input = file.name == standard_input_name;
    const Opened opened =
        is_standard_input ? Opened{.file = standard_input(), .error = {}} : open_to_read(path_from_utf8(file.name));
    if (opened.error) {
        return {.record = std::nullopt, .refusal = opened.error.message(), .saved = std::nullopt};
    }
    bytes.clear();
    // One byte more than the largest record tells a longer file apart
    // without reading it whole.
    const std::error_code error = read_up_to(opened.file, bytes, largest_record_size() + 1);
    // Asked of the open file, so it must come before the close.
    const std::optional<Moment> saved = modified_at(opened.file);
    // The read's error is looked at only after this, so a failed read closes its file too.
    // Standard input was not opened here and stays open.
    if (!is_standard_input) {
        static_cast<void>(close_file(opened.file));
    }
    if (error) {
        return {.record = std::nullopt, .refusal = error.message(), .saved = std::nullopt};
    }
    Checked checked = check_record(bytes);
    return {.record = std::move(checked.record), .refusal = std::move(checked.refusal), .saved = saved};
}

} // namespace dass42
