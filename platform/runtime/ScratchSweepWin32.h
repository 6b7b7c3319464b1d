#pragma once
// Removing the scratch files that killed runs of ours left in a folder.
#include <windows.h>

#include <string>

// Every scratch file is made with this attribute, and the swap sets the
// original's attributes in its place: a scratch file that still has it was
// left by a run that was killed. (Not FILE_ATTRIBUTE_TEMPORARY: Wine does not
// keep that one. Wine keeps the system attribute in the user.DOSATTRIB
// extended attribute, where the file system takes them.)
constexpr DWORD kScratchMark = FILE_ATTRIBUTE_SYSTEM;

// A run holds its scratch file open without sharing it; one that can be
// opened for deletion belongs to a run that was killed, if it still bears the
// mark it was made with and was made by this user. Anything else in the
// folder, a file of the user's own with a name of our form included, is left
// alone.
void RemoveStaleScratchFiles(const std::u16string& folder);
