#pragma once
// UTF-8 for the script file and the report; UTF-16 for everything Win32.
#include <string>

// Throws StepFailure when the bytes are not well-formed UTF-8.
std::wstring FromUtf8(const std::string& bytes);
std::string ToUtf8(const std::wstring& text);
