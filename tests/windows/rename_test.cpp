// The two renames the save can take, each on its own: with POSIX
// semantics where the system has them, and the classic one it falls back
// to, which is the one wine runs.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <string_view>

#include "support.hpp"
#include "windows/rename.hpp"

namespace dass42::test {
namespace {

// A new file holding content, open as the save holds its temporary: to
// write and to be renamed, shared with nobody.
HANDLE new_file(const std::filesystem::path& path, std::string_view content)
{
    const HANDLE file = ::CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD wrote = 0;
    if (file != INVALID_HANDLE_VALUE) {
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &wrote, nullptr);
    }
    return file;
}

TEST(WindowsRename, TheClassicRenameReplacesTheTarget)
{
    const ScratchDir dir;
    write_file(dir / "result.txt", "earlier");
    const HANDLE file = new_file(dir / "result.txt.tmp", "new");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(rename_replacing(file, (dir / "result.txt").wstring())) << ::GetLastError();
    ::CloseHandle(file);
    EXPECT_EQ(read_file(dir / "result.txt"), "new");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result.txt"});
}

bool unsupported(DWORD error)
{
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_CALL_NOT_IMPLEMENTED;
}

// The name is taken over while another program holds the earlier file
// open, sharing its deletion as editors do; the classic rename would fail.
TEST(WindowsRename, ThePosixRenameReplacesATargetHeldOpen)
{
    const ScratchDir dir;
    write_file(dir / "result.txt", "earlier");
    const HANDLE held =
        ::CreateFileW((dir / "result.txt").wstring().c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const HANDLE file = new_file(dir / "result.txt.tmp", "new");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const bool renamed = rename_with_posix_semantics(file, (dir / "result.txt").wstring());
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::CloseHandle(held);
    if (!renamed && unsupported(error)) {
        GTEST_SKIP() << "this system has no rename with POSIX semantics (wine has none; error " << error
                     << "): the save falls back to the classic rename, and the release checklist tries this one";
    }
    EXPECT_TRUE(renamed) << error;
    EXPECT_EQ(read_file(dir / "result.txt"), "new");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result.txt"});
}

// A read-only target is replaced, and the new file keeps its own
// attributes; the classic rename would be refused.
TEST(WindowsRename, TheRenameIgnoringReadOnlyReplacesAReadOnlyTarget)
{
    const ScratchDir dir;
    write_file(dir / "result.txt", "earlier");
    ASSERT_NE(::SetFileAttributesW((dir / "result.txt").c_str(), FILE_ATTRIBUTE_READONLY), 0);
    const HANDLE file = new_file(dir / "result.txt.tmp", "new");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const bool renamed = rename_ignoring_read_only(file, (dir / "result.txt").wstring());
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::SetFileAttributesW((dir / "result.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!renamed && unsupported(error)) {
        GTEST_SKIP() << "this system has no rename that ignores the read-only attribute (wine has none; error " << error
                     << "): the save clears and sets it around the classic rename, and the release "
                     << "checklist tries this one";
    }
    EXPECT_TRUE(renamed) << error;
    EXPECT_EQ(read_file(dir / "result.txt"), "new");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result.txt"});
}

} // namespace
} // namespace dass42::test
