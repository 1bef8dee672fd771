#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The wildcards of a FILE argument, expanded as a POSIX shell expands
// them, for a system whose shells leave them to the program (Windows):
// so that `dass42-csv -o study.csv study\*\dass42result.txt` makes the
// rows it makes on Linux, in the same order.

namespace dass42 {

// Whether argument holds a wildcard, * or ?, after the long-path prefix
// \\?\ (or //?/), which holds no wildcard.
bool holds_wildcards(std::string_view argument);

// Whether name, one name of a path, matches pattern: * stands for any
// run of characters, ? for one character, neither for the dot that
// starts a hidden name; letters match in either case, as Windows matches
// names (Unicode's simple uppercase mapping).
bool name_matches(std::string_view pattern, std::string_view name);

// The same, with the steps the match took: at most one for each
// character of the name for each of the pattern, however many * it holds.
struct NameMatch {
    bool matches = false;
    std::size_t steps = 0;
};
NameMatch match_name(std::string_view pattern, std::string_view name);

// The names pattern matches, each name of the path matched in turn (a
// name before a separator only by a folder), each as its user typed it
// but for the matched names, with the separators they typed, / or \;
// sorted in byte order of their UTF-8, as LC_ALL=C sorts, with either
// separator taken as /. None where nothing matches.
std::vector<std::string> expand_wildcards(std::string_view pattern);

} // namespace dass42
