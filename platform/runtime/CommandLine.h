#pragma once
// The program's command-line arguments, split the run-time's way: characters
// 1 to 32 separate arguments; a double quote opens or closes a stretch in
// which they do not; the quotes themselves are dropped; an empty pair of
// quotes in front of an argument is skipped like white space.
#include <string>
#include <vector>

// All arguments of a command line, the program's own name first.
std::vector<std::u16string> SplitCommandLine(const std::u16string& commandLine);

// Counts the arguments after the program name.
int ParamCount();
// Argument i; 0 is the program's full path; empty past the last one.
std::u16string ParamStr(int index);
