#pragma once
// File-system queries of the run-time.
#include <string>

// True when the path names an existing file; a folder does not count.
bool FileExists(const std::u16string& path);

// The operating system's own wording for an error code (errno natively,
// GetLastError() on Windows), without a trailing full stop or line break.
std::u16string SystemErrorText(int code);

// The reason to show for a failed file operation: our own wording
// (platform/runtime/FileErrors.h) for a full disk, no free inodes, a
// read-only disk and the file-size limit, the system's otherwise.
std::u16string FileErrorReason(int code);
