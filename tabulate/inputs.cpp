#include "tabulate/inputs.hpp"

#include "platform/system.hpp"
#include "skeleton/program.hpp"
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
        if (names.empty()) {
            files.push_back({.name = argument, .matched_nothing = true});
        }
        for (const std::string& name : names) {
            files.push_back({.name = name});
        }
    }
    return files;
}

std::optional<Record> read_record(const FileToRead& file, std::string& bytes)
{
    if (file.matched_nothing) {
        report({Outside{file.name}}, {"No such file or directory"});
        return std::nullopt;
    }
    const bool is_standard_input = file.name == standard_input_name;
    const Opened opened =
        is_standard_input ? Opened{.file = standard_input(), .error = {}} : open_to_read(path_from_utf8(file.name));
    if (opened.error) {
        report({Outside{file.name}}, {Part{opened.error.message()}});
        return std::nullopt;
    }
    bytes.clear();
    // One byte more than the largest record tells a longer file apart
    // without reading it whole.
    const std::error_code error = read_up_to(opened.file, bytes, largest_record_size() + 1);
    if (!is_standard_input) {
        static_cast<void>(close_file(opened.file));
    }
    if (error) {
        report({Outside{file.name}}, {Part{error.message()}});
        return std::nullopt;
    }
    const Checked checked = check_record(bytes);
    if (!checked.refusal.empty()) {
        report({Outside{file.name}}, {Part{checked.refusal}});
    }
    return checked.record;
}

} // namespace dass42
