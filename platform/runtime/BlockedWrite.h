#pragma once
// A write the system refused although the folder's permissions allow it.
// On Windows that is Controlled Folder Access (ransomware protection): once a
// user turns it on, Pictures, Documents and the Desktop are protected, and a
// program not on its allowed list gets "access denied" for creating or
// writing a file there (some programs have been seen to get "file not found"
// for creating one), whatever the folder's security says. Its bare wording
// would send the user to the folder's permissions, which are fine; we say
// what blocked the write and how to allow the program instead.
//
// Decided here, in one place, for every write of a replacement: from the
// error and from an access check of the folder (and, for the rename over
// it, of the picture).
#include <string>

// The part of a replacement that failed.
enum class ReplacementStep { Create, Write, Rename };

// What the security of the folder (and of the picture, for a rename) grants
// this process, as an access check finds it.
enum class WritePermission { Allowed, Denied, Unknown };

// The decision itself, the same on every system: a refusal error (on Windows
// access denied, and for a scratch file that could not be created in a
// folder that is there, not found) while the permissions allow the write.
bool IsBlockedWrite(bool refusalError, WritePermission permission);

// Our words for it, naming the program to allow, and the message of the
// failure as the user reads it. The picture is never changed by then.
std::u16string BlockedWriteReason(const std::u16string& programName);
std::u16string BlockedWriteMessage(const std::u16string& path, const std::u16string& programName);

// Windows only: whether the system's CODE for STEP is one a blocker gives.
bool IsWriteRefusal(ReplacementStep step, int code);

// Windows only (natively there is no such blocker, and a Linux security
// module's refusal is the system's own to tell): raises EFCreateError with
// BlockedWriteMessage when the failure of STEP with the system's CODE, on the
// picture PATH (whose file is TARGET in FOLDER), was such a block; returns
// otherwise, for the usual message.
void RaiseIfWriteBlocked(ReplacementStep step, int code, const std::u16string& path,
                         const std::u16string& folder, const std::u16string& target);
