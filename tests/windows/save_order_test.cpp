// The Windows save's flush and rename, in their order: the new file is on
// the disk before it takes the earlier one's place, and a flush that fails
// leaves the earlier file as it was. wine neither shows the order nor
// fails a flush, so the save's table of calls stands in.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/replace_file.hpp"
#include "support.hpp"
#include "windows/save_calls.hpp"

namespace dass42::test {
namespace {

// What the save called, in order: "flush", and "rename" for each rename
// tried, whichever way.
// The failure a full disk gives, Windows' own macro.
// NOLINTNEXTLINE(readability-uppercase-literal-suffix,cert-dcl16-c)
constexpr DWORD disk_full = ERROR_DISK_FULL;

std::vector<std::string> calls; // the stand-ins'
bool flush_fails = false;       // the stand-ins'

BOOL WINAPI recorded_flush(HANDLE file)
{
    calls.emplace_back("flush");
    if (flush_fails) {
        ::SetLastError(disk_full);
        return FALSE;
    }
    return ::FlushFileBuffers(file);
}

BOOL WINAPI recorded_set_information(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size)
{
    // FileRenameInfoEx, 22, which MinGW-w64's headers leave out.
    if (kind == FileRenameInfo || kind == static_cast<FILE_INFO_BY_HANDLE_CLASS>(22)) {
        calls.emplace_back("rename");
    }
    return ::SetFileInformationByHandle(file, kind, information, size);
}

// The save's calls recorded while it lasts, and put back as they were.
struct Recorded {
    SaveCalls before = save_calls();

    explicit Recorded(bool failing_flush)
    {
        calls.clear();
        flush_fails = failing_flush;
        save_calls() = {.flush = recorded_flush, .set_information = recorded_set_information};
    }
    ~Recorded() { save_calls() = before; }
    Recorded(const Recorded&) = delete;
    Recorded& operator=(const Recorded&) = delete;
};

TEST(WindowsSave, TheNewFileIsFlushedBeforeItTakesTheEarlierOnesPlace)
{
    const ScratchDir dir;
    write_file(dir / "result.txt", "earlier");
    const Recorded recorded(false);
    const Replacement saved = replace_file(dir / "result.txt", "new");
    EXPECT_TRUE(saved.in_place && !saved.error) << saved.error.message();
    EXPECT_EQ(read_file(dir / "result.txt"), "new");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "flush");
    EXPECT_NE(std::ranges::find(calls, "rename"), calls.end());
}

// A target another program holds open is renamed over in one try; each later
// try first looks whether it is still held, and tries no rename while it
// is, so that the save gives up after about a second having asked
// nothing more of the holder, and leaves no temporary.
TEST(WindowsSave, ATargetHeldOpenIsNotRenamedOverAgainWhileItIsHeld)
{
    const ScratchDir dir;
    write_file(dir / "result.txt", "earlier");
    const HANDLE holder = ::CreateFileW((dir / "result.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Replacement saved;
    {
        const Recorded recorded(false);
        saved = replace_file(dir / "result.txt", "new");
    }
    ::CloseHandle(holder);
    EXPECT_FALSE(saved.in_place);
    // The first try's: the POSIX way, then the classic one.
    const auto renames = std::ranges::count(calls, "rename");
    EXPECT_GE(renames, 1);
    EXPECT_LE(renames, 2);
    EXPECT_EQ(read_file(dir / "result.txt"), "earlier");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result.txt"});
}

TEST(WindowsSave, AFailedFlushLeavesTheEarlierFileAndNoTemporary)
{
    const ScratchDir dir;
    write_file(dir / "result.txt", "earlier");
    const Recorded recorded(true);
    const Replacement saved = replace_file(dir / "result.txt", "new");
    EXPECT_FALSE(saved.in_place);
    EXPECT_EQ(saved.error.value(), static_cast<int>(disk_full));
    EXPECT_EQ(std::ranges::find(calls, "rename"), calls.end());
    EXPECT_EQ(read_file(dir / "result.txt"), "earlier");
    EXPECT_EQ(entries(dir.path), std::vector<std::string>{"result.txt"});
}

} // namespace
} // namespace dass42::test
