#pragma once
// Run-time text helpers for file names.
#include <string>

// The extension of a file name with its dot: the text from the last "." to the
// end, unless a path or drive separator follows that dot (then empty).
std::u16string ExtractFileExt(const std::u16string& path);

// The folder part of a path with its trailing separator ("C:\\" for
// "C:\\a.jpg"); empty when the path names no folder.
std::u16string ExtractFilePath(const std::u16string& path);

// The file name part of a path.
std::u16string ExtractFileName(const std::u16string& path);

// Lower-cases A to Z only; every other character stays as it is, so the result
// does not depend on the user's locale.
std::u16string AsciiLowerCase(const std::u16string& text);
