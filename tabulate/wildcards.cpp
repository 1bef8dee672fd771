#include "tabulate/wildcards.hpp"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "characters/characters.hpp"
#include "platform/system.hpp"

namespace dass42 {

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The bytes of the character that starts text.
std::size_t character_length(std::string_view text)
{
    std::size_t length = 1;
    while (length < text.size() && continues_a_character(text[length])) {
        ++length;
    }
    return length;
}

bool matches_from(std::string_view pattern, std::string_view name)
{
    while (!pattern.empty()) {
        if (pattern.front() == '*') {
            pattern.remove_prefix(1);
            for (std::string_view rest = name;; rest.remove_prefix(character_length(rest))) {
                if (matches_from(pattern, rest)) {
                    return true;
                }
                if (rest.empty()) {
                    return false;
                }
            }
        }
        if (name.empty()) {
            return false;
        }
        if (pattern.front() == '?') {
            pattern.remove_prefix(1);
            name.remove_prefix(character_length(name));
        } else if (folded(pattern.front()) == folded(name.front())) {
            pattern.remove_prefix(1);
            name.remove_prefix(1);
        } else {
            return false;
        }
    }
    return name.empty();
}

// The names in the folder typed as `folder` ("" for the current one), as
// UTF-8; a name that is no Unicode text is left out, since no typed
// pattern can name it.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entry(path_from_utf8(folder.empty() ? "." : folder), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        try {
            const std::u8string name = entry->path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        } catch (const std::system_error&) {
            continue;
        }
    }
    return names;
}

bool is_folder(const std::string& typed)
{
    std::error_code error;
    return std::filesystem::is_directory(path_from_utf8(typed), error);
}

bool exists(const std::string& typed)
{
    std::error_code error;
    return std::filesystem::symlink_status(path_from_utf8(typed), error).type() !=
           std::filesystem::file_type::not_found;
}

// Each path typed so far followed by a name without wildcards and the
// separators typed after it.
std::vector<std::string> followed_by(const std::vector<std::string>& found, std::string_view name,
                                     std::string_view separators)
{
    std::vector<std::string> longer;
    longer.reserve(found.size());
    for (const std::string& typed : found) {
        longer.push_back(typed + std::string(name) + std::string(separators));
    }
    return longer;
}

// Each path typed so far followed by each name in it that pattern
// matches, and the separators typed after the pattern: only a folder
// where a separator follows.
std::vector<std::string> matching(const std::vector<std::string>& found, std::string_view pattern,
                                  std::string_view separators)
{
    std::vector<std::string> longer;
    for (const std::string& typed : found) {
        for (const std::string& entry : names_in(typed)) {
            const std::string path = typed + entry;
            if (name_matches(pattern, entry) && (separators.empty() || is_folder(path))) {
                longer.push_back(path + std::string(separators));
            }
        }
    }
    return longer;
}

} // namespace

bool holds_wildcards(std::string_view argument)
{
    return argument.find_first_of("*?") != std::string_view::npos;
}

bool name_matches(std::string_view pattern, std::string_view name)
{
    if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.')) {
        return false;
    }
    return matches_from(pattern, name);
}

std::vector<std::string> expand_wildcards(std::string_view pattern)
{
    // What stands before the first name: a drive ("C:"), and the
    // separators that start an absolute path.
    std::size_t start = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
    while (start < pattern.size() && is_separator(pattern[start])) {
        ++start;
    }
    std::vector<std::string> found{std::string(pattern.substr(0, start))};
    bool last_was_a_pattern = false;
    for (std::size_t at = start; at < pattern.size() && !found.empty();) {
        std::size_t end = at;
        while (end < pattern.size() && !is_separator(pattern[end])) {
            ++end;
        }
        std::size_t next = end;
        while (next < pattern.size() && is_separator(pattern[next])) {
            ++next;
        }
        const std::string_view name = pattern.substr(at, end - at);
        const std::string_view separators = pattern.substr(end, next - end);
        last_was_a_pattern = holds_wildcards(name);
        found = last_was_a_pattern ? matching(found, name, separators) : followed_by(found, name, separators);
        at = next;
    }
    if (!last_was_a_pattern) {
        std::erase_if(found, [](const std::string& typed) { return !exists(typed); });
    }
    const auto sort_key = [](std::string typed) {
        std::ranges::replace(typed, '\\', '/');
        return typed;
    };
    std::ranges::sort(found, [&](const std::string& a, const std::string& b) { return sort_key(a) < sort_key(b); });
    return found;
}

} // namespace dass42
