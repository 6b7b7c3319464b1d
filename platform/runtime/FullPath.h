#pragma once
// Paths that name the same file wherever they are used. Windows resolves a
// relative path against the process's current folder (and "D:name" against
// that drive's own current folder), so a path that leaves the process, or
// outlives the moment it was given, must be full.
#include <string>
#include <vector>

// Windows only: the full path (GetFullPathNameW, of any length); the path as
// given when the system cannot resolve it (an empty one, say).
std::u16string FullPath(const std::u16string& path);

// Windows only: the full path in the \\?\ form, which lifts the MAX_PATH
// limit for the file functions.
std::u16string ExtendedPath(const std::u16string& path);

// The files a command line names, as a front end works on them: full paths
// on Windows; elsewhere as given, where a relative path already means what
// the shell meant and a name must keep the spelling it arrived with.
std::vector<std::u16string> CommandLineFiles(const std::vector<std::u16string>& files);
