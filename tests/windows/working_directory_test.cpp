// How the launcher chooses the folder dass42 starts in: CreateProcess
// takes a working directory of at most 258 characters (MAX_PATH, 260,
// less the backslash it adds and the end), and the short form that stands
// in for a longer one comes back behind the long-path prefix, which
// CreateProcess does not take.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/working_directory.hpp"

namespace dass42::test {
namespace {

// C:\ and then as many a's as make `length` characters.
std::wstring folder_of(std::size_t length)
{
    return LR"(C:\)" + std::wstring(length - 3, L'a');
}

TEST(WorkingDirectory, AFolderOfAtMost258CharactersIsTakenAsItIs)
{
    struct Case {
        std::size_t length;
        bool fits;
    };
    for (const Case& c : std::vector<Case>{{3, true}, {257, true}, {258, true}, {259, false}, {260, false}}) {
        EXPECT_EQ(fits_as_working_directory(folder_of(c.length)), c.fits) << c.length;
    }
}

TEST(WorkingDirectory, AShortFormLosesTheLongPathPrefix)
{
    struct Case {
        std::wstring given;
        std::wstring taken;
    };
    for (const Case& c : std::vector<Case>{
             {LR"(\\?\C:\Users\ANNLEE~1\DOCUME~1)", LR"(C:\Users\ANNLEE~1\DOCUME~1)"},
             {LR"(\\?\UNC\server\share\DASS-4~1)", LR"(\\server\share\DASS-4~1)"},
             {LR"(C:\Users\ANNLEE~1)", LR"(C:\Users\ANNLEE~1)"},
             {LR"(\\server\share\x)", LR"(\\server\share\x)"},
         }) {
        EXPECT_EQ(without_long_path_prefix(c.given), c.taken);
    }
}

} // namespace
} // namespace dass42::test
