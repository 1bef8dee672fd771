#include "tabulate/wildcards.hpp"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <system_error>

#include "characters/characters.hpp"
#include "platform/system.hpp"

namespace dass42 {

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

// The character that starts text: a well-formed UTF-8 one, or else its
// first byte alone.
Character character_at(std::string_view text)
{
    const Character character = first_character(text);
    return character.length > 0 ? character : Character{.code_point = 0, .length = 1};
}

// Whether the characters that start pattern and name are the same but
// for their case; bytes outside UTF-8 only as the same bytes.
bool same_character(std::string_view pattern, std::string_view name)
{
    const Character in_pattern = first_character(pattern);
    const Character in_name = first_character(name);
    if (in_pattern.length == 0 || in_name.length == 0) {
        return pattern.front() == name.front();
    }
    return simple_uppercase(in_pattern.code_point) == simple_uppercase(in_name.code_point);
}

// The length of what stands before a path's first name: the long-path
// prefix (\\?\ or //?/, whose ? is no wildcard), a drive ("C:"), and the
// separators that start an absolute path.
std::size_t root_length(std::string_view path)
{
    std::size_t start = 0;
    constexpr std::size_t prefix = 4;
    if (path.size() >= prefix && is_separator(path[0]) && is_separator(path[1]) && path[2] == '?' &&
        is_separator(path[3])) {
        start = prefix;
    }
    if (path.size() >= start + 2 && path[start + 1] == ':') {
        start += 2;
    }
    while (start < path.size() && is_separator(path[start])) {
        ++start;
    }
    return start;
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
    return argument.substr(root_length(argument)).find_first_of("*?") != std::string_view::npos;
}

NameMatch match_name(std::string_view pattern, std::string_view name)
{
    NameMatch match{.matches = false, .steps = 0};
    if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.')) {
        return match;
    }
    // Where the last * stands in the pattern, and where in the name what
    // it stands for would end: a mismatch after it only takes one more
    // character into that *, never goes back to an earlier one.
    std::optional<std::size_t> after_star;
    std::size_t star_ends = 0;
    std::size_t at = 0;
    for (std::size_t in_name = 0; in_name < name.size();) {
        ++match.steps;
        const std::string_view rest = name.substr(in_name);
        if (at < pattern.size() && pattern[at] == '*') {
            after_star = ++at;
            star_ends = in_name;
        } else if (at < pattern.size() && (pattern[at] == '?' || same_character(pattern.substr(at), rest))) {
            at += pattern[at] == '?' ? 1 : character_at(pattern.substr(at)).length;
            in_name += character_at(rest).length;
        } else if (after_star) {
            at = *after_star;
            star_ends += character_at(name.substr(star_ends)).length;
            in_name = star_ends;
        } else {
            return match;
        }
    }
    while (at < pattern.size() && pattern[at] == '*') {
        ++at;
    }
    match.matches = at == pattern.size();
    return match;
}

bool name_matches(std::string_view pattern, std::string_view name)
{
    return match_name(pattern, name).matches;
}

std::vector<std::string> expand_wildcards(std::string_view pattern)
{
    const std::size_t start = root_length(pattern);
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
        std::replace(typed.begin(), typed.end(), '\\', '/');
        return typed;
    };
    std::sort(found.begin(), found.end(),
              [&](const std::string& a, const std::string& b) { return sort_key(a) < sort_key(b); });
    return found;
}

} // namespace dass42
