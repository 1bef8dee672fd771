#pragma once

#include <string>

// The two ways Windows renames an open file over another, apart so that
// each can be tried on its own: the save takes the first and falls back to
// the second where the system refuses it.

namespace dass42 {

// Renames the file open as `file` (a HANDLE opened with DELETE access) to
// target, replacing what stands there, with POSIX semantics: the name is
// taken over even while another program holds the earlier file open
// sharing deletion. Windows 10 1709 and later have it; wine refuses it.
bool rename_with_posix_semantics(void* file, const std::wstring& target);

// The same, replacing a read-only target too; the new file keeps its own
// attributes. Windows 10 1809 and later have it; wine refuses it.
bool rename_ignoring_read_only(void* file, const std::wstring& target);

// The same, the classic way: it fails while the earlier file is open, or
// read-only.
bool rename_replacing(void* file, const std::wstring& target);

} // namespace dass42
