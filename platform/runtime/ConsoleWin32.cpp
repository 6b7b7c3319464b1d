#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ConsoleInput.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WideText.h"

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

bool StderrIsTerminal() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }

void WriteProgress(const std::u16string& text) {
  // Blanks over the rest of the previous line: older consoles know no
  // escape sequences.
  static size_t shown = 0;
  std::u16string line = u"\r" + text;
  if (text.size() < shown) line += std::u16string(shown - text.size(), u' ') + u"\r" + text;
  shown = text.size();
  Write(GetStdHandle(STD_ERROR_HANDLE), line);
}

namespace {
// The console's input mode while echo is off, for Ctrl-C to put back.
DWORD savedInputMode = 0;

BOOL WINAPI RestoreEchoOnBreak(DWORD) {
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), savedInputMode);
  return FALSE;  // the default handler then ends the program
}
}  // namespace

InputLine ReadHiddenLine(const std::u16string& prompt, std::u16string& line) {
  Write(GetStdHandle(STD_ERROR_HANDLE), prompt);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  GetConsoleMode(in, &saved);
  savedInputMode = saved;
  SetConsoleCtrlHandler(RestoreEchoOnBreak, TRUE);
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
  SetConsoleCtrlHandler(RestoreEchoOnBreak, FALSE);
  Write(GetStdHandle(STD_ERROR_HANDLE), u"\r\n");
  while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
  return got ? InputLine::Text : InputLine::End;
}

uint32_t StdinCodePage() {
  // Without a console (started from Explorer's verbs, or under Wine from a
  // Unix shell) GetConsoleCP gives 0: programs writing into the pipe then
  // speak the ANSI code page.
  const UINT console = GetConsoleCP();
  return console != 0 ? console : GetACP();
}

InputLine ReadStdinLine(std::u16string& line) {
  std::string raw;
  const bool got = ReadRawLine(raw);
  line.clear();
  const size_t mark = ByteOrderMarkLength(raw);
  const UINT codePage = mark != 0 ? CP_UTF8 : StdinCodePage();
  const char* bytes = raw.data() + mark;
  const int length = static_cast<int>(raw.size() - mark);
  bool valid = true;
  if (length > 0) {
    // MB_ERR_INVALID_CHARS: a byte the code page has no character for fails
    // the whole line instead of becoming U+FFFD or a private-use character.
    const int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0);
    valid = size > 0;
    if (valid) {
      line.resize(static_cast<size_t>(size));
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length,
                          WideBuffer(line), size);
    }
  }
  SecureZeroMemory(raw.data(), raw.size());
  if (!got) return InputLine::End;
  return valid ? InputLine::Text : InputLine::NotText;
}
