#pragma once
// The driver's report: one line per step on standard output, readable both on
// a console and in a log file.
#include <string>

// A console gets the characters as such, a file or pipe gets UTF-8.
void PrintLine(const std::wstring& text);
