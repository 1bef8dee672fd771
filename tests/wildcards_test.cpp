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
        {"\xC3\xA9*", "\xC3\x89t", false},
        // Brackets are no wildcards.
        {"P[0]*", "P[0]1", true},
        {"P[0]*", "P01", false},
    });
    for (const Case& c : cases) {
        EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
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
    std::filesystem::current_path(before);
}

} // namespace
} // namespace dass42::test
