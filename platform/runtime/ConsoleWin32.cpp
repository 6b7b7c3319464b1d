#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/runtime/Console.h"
#include "platform/runtime/Utf.h"

namespace {
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void Write(HANDLE handle, const std::u16string& text) {
  if (IsConsole(handle)) {
    DWORD written = 0;
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string bytes = Utf16ToUtf8(text);
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

bool ReadRawLine(std::string& line) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  line.clear();
  bool any = false;
  char c;
  DWORD got = 0;
  while (ReadFile(in, &c, 1, &got, nullptr) && got == 1) {
    any = true;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}
}  // namespace

void WriteLine(ConsoleStream stream, const std::u16string& text) {
  Write(GetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE),
        text + u"\r\n");
}

bool StdinIsTerminal() { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }

bool ReadHiddenLine(const std::u16string& prompt, std::u16string& line) {
  Write(GetStdHandle(STD_ERROR_HANDLE), prompt);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  GetConsoleMode(in, &saved);
  SetConsoleMode(in, (saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
  line.clear();
  bool got = false;
  wchar_t buffer[256];
  DWORD read = 0;
  while (ReadConsoleW(in, buffer, 256, &read, nullptr) && read > 0) {
    got = true;
    line.append(reinterpret_cast<char16_t*>(buffer), read);
    if (line.back() == u'\n') break;
  }
  SecureZeroMemory(buffer, sizeof buffer);
  SetConsoleMode(in, saved);
  Write(GetStdHandle(STD_ERROR_HANDLE), u"\r\n");
  while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
  return got;
}

bool ReadStdinLine(std::u16string& line) {
  std::string raw;
  const bool got = ReadRawLine(raw);
  line = Utf8ToUtf16(raw);
  SecureZeroMemory(raw.data(), raw.size());
  return got;
}
