#pragma once
// Reading a driver script: UTF-8, with or without a byte-order mark, lines
// ended by LF or CR LF.
#include <string>
#include <vector>

// Throws StepFailure when the file cannot be read or is not UTF-8.
std::vector<std::wstring> ReadScriptLines(const std::wstring& path);
// The last component of a Windows path, for report lines.
std::wstring FileNameOf(const std::wstring& path);
