#pragma once
// The files a wildcard argument names.
#include <string>
#include <vector>

// The files (not folders) whose names match the last part of `pattern` (* and
// ?), each with the pattern's folder in front, in Explorer's order; empty if
// none match. On Windows the program expands wildcards itself; a POSIX shell
// has expanded them before the program starts, and a * left in an argument
// there is part of a name, so nothing is matched.
std::vector<std::u16string> FilesMatching(const std::u16string& pattern);
