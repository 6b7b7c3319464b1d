#pragma once
// File-system queries of the run-time.
#include <string>

// True when the path names an existing file; a folder does not count.
bool FileExists(const std::u16string& path);

// What a path names, through links, so that what is no picture file can be
// called what it is.
enum class PathKind { Missing, File, Folder, Pipe, Socket, Device, Special, Unknown };
struct PathLook {
  PathKind kind = PathKind::Unknown;
  // Unknown: the system's error code (errno natively, GetLastError() on
  // Windows) that kept the path from being looked at (a name too long, a
  // folder on the way that may not be read).
  int error = 0;
};
PathLook LookAtPath(const std::u16string& path);

// The wording for an error code (errno natively, GetLastError() on
// Windows), in the user's language, without a trailing full stop or line break:
// our own for the common errors (platform/runtime/FileErrors.h), the
// system's where it speaks the user's language, otherwise a "system error"
// and the number.
std::u16string SystemErrorText(int code);

// The reason to show for a failed file operation: our own wording for a full
// disk, no free inodes, a read-only disk and the file-size limit, otherwise
// SystemErrorText.
std::u16string FileErrorReason(int code);

// True when the picture is to stay as it is: the read-only attribute on
// Windows; natively no write permission for this user (the mode's owner bit
// even for root, then access()). False when the file cannot be looked at.
bool FileIsReadOnly(const std::u16string& path);

// What to tell the user about such a file, in the system's own terms, and
// the whole message naming it (the one the replacement refuses it with).
std::u16string ReadOnlyPictureReason();
std::u16string ReadOnlyMessage(const std::u16string& path);
