#pragma once
// What names one file however it is reached: the same file under two names
// (another spelling, a relative path, a link) gives the same identity.
#include <string>

// The file's identity; for a path that names no file, the path itself.
std::u16string FileIdentity(const std::u16string& path);
