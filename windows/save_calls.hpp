#pragma once

#include <windows.h>

// The system calls whose order and outcome decide whether a save survives
// a power cut: the flush, and the calls that rename and mark the file. The
// save makes them through this table, as SQLite's layers make theirs, so
// that a test can record their order or make one fail, which wine never
// does by itself.

namespace dass42 {

struct SaveCalls {
    BOOL(WINAPI* flush)(HANDLE) = ::FlushFileBuffers;
    BOOL(WINAPI* set_information)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD) = ::SetFileInformationByHandle;
};

// The table the save uses; a test may change it, and puts it back.
SaveCalls& save_calls();

} // namespace dass42
