#pragma once
// Telling whether two paths name one file.
#include <string>

// A key naming the file itself (device and inode natively, volume and file ID
// on Windows, see FileIdentityWin32.cpp for Wine), equal for two paths that
// reach the same file while it is not changed; empty when the file cannot be
// opened.
std::string FileIdentityKey(const std::u16string& path);
