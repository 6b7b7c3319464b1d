#pragma once
// The names of the scratch files that a file replacement writes beside the
// original: ".vornik-", 16 lower-case hexadecimal digits, ".tmp".
#include <string>

// True when the name has the form of our scratch files.
bool IsScratchFileName(const std::u16string& name);

// A fresh random name of that form.
std::u16string NewScratchFileName();

// Natively, the extended attribute that marks a scratch file as made by a run
// of ours; only files so marked are ever removed as left by a killed run.
inline constexpr char kScratchMarkerAttribute[] = "user.vornik.scratch";
