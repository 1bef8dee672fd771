// The wildcards of a FILE argument, which dass42-csv expands itself where
// the shell leaves them to it (Windows), as a POSIX shell would.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support.hpp"
#include "tabulate/wildcards.hpp"

namespace dass42::test {
namespace {

TEST(Wildcards, OneNameMatchesAsAShellMatchesIt)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const auto cases = std::to_array<Case>({
        {"*", "P01", true},
        {"P*", "P", true},
        {"P*1", "P0001", true},
        {"P*1", "P10", false},
        {"a*b*c", "aXXbYc", true},
        {"a*b*c", "aXXcYb", false},
        {"*ab", "aab", true},
        {"*01", "P001", true},
        {"P?1", "P01", true},
        {"P?1", "P1", false},
        {"P??", "P1", false},
        // ? stands for a character, whatever its bytes.
        {"Zo?", "Zo\xC3\xAB", true},
        {"?o?", "\xF0\x9F\x98\x80o\xC3\xAB", true},
        {"Zo?x", "Zo\xC3\xABx", true},
        // A dot that starts a name is matched only by a dot.
        {"*", ".trash", false},
        {"?trash", ".trash", false},
        {".*", ".trash", true},
        {"*.txt", "a.txt", true},
        // Letters in either case, as Windows finds names.
        {"*.TXT", "a.txt", true},
        {"p0?", "P01", true},
        // Beyond A to Z too, by Unicode's simple uppercase mapping: é and
        // É, ω and Ω; but ß has no capital of one character, and a digit
        // none at all.
        {"\xC3\xA9*", "\xC3\x89t", true},
        {"\xC3\x89lo*", "\xC3\xA9lodie", true},
        {"\xCF\x89*", "\xCE\xA9mega", true},
        {"\xD0\x96?", "\xD0\xB6o", true},
        {"stra\xC3\x9F?", "STRASSE", false},
        {"\xC3\xA9*", "e", false},
        {"\xC3\xA9*", "\xC3\xA8", false},
        // Bytes outside UTF-8 match only themselves.
        {"\xE9*", "\xE9t\xE9", true},
        {"\xE9*", "\xC9t\xC9", false},
        // Brackets are no wildcards.
        {"P[0]*", "P[0]1", true},
        {"P[0]*", "P01", false},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

// However many * a pattern holds, a name is matched in at most one step
// for each character of the name for each of the pattern: trying every
// split of the name between the stars would take years for some.
TEST(Wildcards, ManyStarsTakeNoMoreStepsThanPatternTimesName)
{
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
    const std::string as(200, 'a');
    const auto cases = std::to_array<Case>({
        {"*a*a*a*a*b", as, false},
        {"*a*a*a*a*a*b", as, false},
        {"*a*a*a*a*a*a", as, true},
        {"******b", as, false},
        {"*?*?*?*?*?*b", as + "b", true},
        {"*\xC3\xA9*\xC3\xA9*x", "\xC3\x89" + as + "\xC3\xA9", false},
    });
    for (const Case& c : cases) {
        const NameMatch match = match_name(c.pattern, c.name);
        EXPECT_EQ(match.matches, c.matches) << c.pattern;
        EXPECT_LE(match.steps, (c.pattern.size() + 1) * (c.name.size() + 1)) << c.pattern;
    }
}

// The long-path prefix a deep folder is named with holds a ?, but no
// wildcard: the name after it is a name like another.
TEST(Wildcards, TheLongPathPrefixHoldsNoWildcard)
{
    struct Case {
        const char* argument;
        bool holds;
    };
    const auto cases = std::to_array<Case>({
        {R"(\\?\C:\study\P01\dass42result.txt)", false},
        {"//?/C:/study/P01/dass42result.txt", false},
        {R"(\\?\UNC\server\share\P01\dass42result.txt)", false},
        {R"(\\?\C:\study\P0?\dass42result.txt)", true},
        {R"(\\?\C:\study\*\dass42result.txt)", true},
        {"study/P0?/dass42result.txt", true},
        {"C:P0*", true},
        {"study/P01/dass42result.txt", false},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(holds_wildcards(c.argument), c.holds) << c.argument;
    }
}

std::filesystem::path from_utf8(const std::string& name)
{
    return {std::u8string(name.begin(), name.end())};
}

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

// A study's folders, as the expansion finds them.
struct Study {
    ScratchDir dir;

    Study()
    {
        for (const std::string folder : {"P01", "P02", "P10", "p03", "Zo\xC3\xAB", ".trash", "P04", "a-b", "a", "a0"}) {
            std::filesystem::create_directories(dir / "study" / from_utf8(folder));
        }
        for (const std::string folder : {"P01", "P02", "P10", "p03", "Zo\xC3\xAB", ".trash"}) {
            write_file(dir / "study" / from_utf8(folder) / "dass42result.txt", "a record");
        }
        write_file(dir / "study" / "a" / "x", "");
        write_file(dir / "study" / "a-b" / "x", "");
        write_file(dir / "study" / "a0" / "x", "");
        write_file(dir / "study" / "notes.txt", "");
    }
};

// Every name of the path is matched in turn, a name before a separator
// only by a folder; the names come in byte order of their UTF-8 (P before
// Z before p), the whole path compared as LC_ALL=C sorts it; nothing
// hidden, and no folder without the file.
TEST(Wildcards, APatternBecomesTheNamesItMatchesInByteOrder)
{
    const Study study;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(study.dir.path);
    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"study/*/dass42result.txt",
         {"study/P01/dass42result.txt", "study/P02/dass42result.txt", "study/P10/dass42result.txt",
          "study/Zo\xC3\xAB/dass42result.txt", "study/p03/dass42result.txt"}},
        {"study//P?1/dass42result.txt", {"study//P01/dass42result.txt"}},
        {"s*y/P0?/dass42*", {"study/P01/dass42result.txt", "study/P02/dass42result.txt", "study/p03/dass42result.txt"}},
        {"study/*",
         {"study/P01", "study/P02", "study/P04", "study/P10", "study/Zo\xC3\xAB", "study/a", "study/a-b", "study/a0",
          "study/notes.txt", "study/p03"}},
        {"study/*/",
         {"study/P01/", "study/P02/", "study/P04/", "study/P10/", "study/Zo\xC3\xAB/", "study/a-b/", "study/a/",
          "study/a0/", "study/p03/"}},
        {"study/.*/dass42result.txt", {"study/.trash/dass42result.txt"}},
        // "a-b/x" before "a/x" before "a0/x", as '-' comes before '/', and
        // '/' before '0'.
        {"study/*/x", {"study/a-b/x", "study/a/x", "study/a0/x"}},
        {"study/*/nothing.txt", {}},
        {"nowhere/*/dass42result.txt", {}},
        {"study/*.csv", {}},
#ifdef _WIN32
        // The separators each user typed, sorted as / would be.
        {"study\\*\\x", {"study\\a-b\\x", "study\\a\\x", "study\\a0\\x"}},
        {"study\\P?1/dass42result.txt", {"study\\P01/dass42result.txt"}},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand_wildcards(c.pattern), c.names) << c.pattern;
    }
    const std::string absolute = utf8(std::filesystem::absolute("study"));
    EXPECT_EQ(expand_wildcards(absolute + "/P1?/dass42result.txt"),
              std::vector<std::string>{absolute + "/P10/dass42result.txt"});
#ifdef _WIN32
    const std::string long_path = R"(\\?\)" + absolute;
    EXPECT_EQ(expand_wildcards(long_path + R"(\P1?\dass42result.txt)"),
              std::vector<std::string>{long_path + R"(\P10\dass42result.txt)"});
#endif
    std::filesystem::current_path(before);
}

} // namespace
} // namespace dass42::test
