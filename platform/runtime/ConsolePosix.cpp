#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/runtime/Console.h"
#include "platform/runtime/Utf.h"

namespace {
bool ReadRawLine(std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}
}  // namespace

void WriteLine(ConsoleStream stream, const std::u16string& text) {
  std::ostream& out = stream == ConsoleStream::Output ? std::cout : std::cerr;
  out << Utf16ToUtf8(text) << '\n';
  out.flush();
}

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool ReadHiddenLine(const std::u16string& prompt, std::u16string& line) {
  std::cerr << Utf16ToUtf8(prompt);
  std::cerr.flush();
  termios saved{};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string raw;
  const bool got = ReadRawLine(raw);
  if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  line = Utf8ToUtf16(raw);
  std::fill(raw.begin(), raw.end(), '\0');
  return got;
}

bool ReadStdinLine(std::u16string& line) {
  std::string raw;
  const bool got = ReadRawLine(raw);
  line = Utf8ToUtf16(raw);
  std::fill(raw.begin(), raw.end(), '\0');
  return got;
}
