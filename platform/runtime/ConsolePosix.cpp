#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/runtime/AnsiText.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/ConsoleInput.h"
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

// Takes the bytes after the first `skip` as UTF-8 and wipes them.
InputLine Decode(bool got, std::string& raw, size_t skip, std::u16string& line) {
  // Rotated rather than erased, so no copy of the password is left behind.
  std::rotate(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(skip), raw.end());
  raw.resize(raw.size() - skip);
  const bool valid = IsValidUtf8(raw);
  line = valid ? Utf8ToUtf16(raw) : std::u16string();
  std::fill(raw.begin(), raw.end(), '\0');
  if (!got) return InputLine::End;
  return valid ? InputLine::Text : InputLine::NotText;
}
}  // namespace

void WriteLine(ConsoleStream stream, const std::u16string& text) {
  std::ostream& out = stream == ConsoleStream::Output ? std::cout : std::cerr;
  out << Utf16ToUtf8(text) << '\n';
  out.flush();
}

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteProgress(const std::u16string& text) {
  std::cerr << '\r' << Utf16ToUtf8(text) << "\x1b[K";
  std::cerr.flush();
}

uint32_t StdinCodePage() { return kUtf8CodePage; }

namespace {
// The terminal's settings while echo is off, for a signal to put back.
termios savedTerminal;
volatile sig_atomic_t echoOff = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ctrl-C at the prompt must not leave the terminal without echo: restore it,
// then end as the signal would have (tcsetattr, signal and raise are
// async-signal-safe).
void RestoreEchoAndEnd(int signalNumber) {
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}
}  // namespace

InputLine ReadHiddenLine(const std::u16string& prompt, std::u16string& line) {
  std::cerr << Utf16ToUtf8(prompt);
  std::cerr.flush();
  termios saved{};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  struct sigaction previous[std::size(kEndingSignals)] = {};
  if (terminal) {
    savedTerminal = saved;
    struct sigaction restore = {};
    restore.sa_handler = RestoreEchoAndEnd;
    sigemptyset(&restore.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &restore, &previous[i]);
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    echoOff = 1;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string raw;
  const bool got = ReadRawLine(raw);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    echoOff = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous[i], nullptr);
  }
  return Decode(got, raw, 0, line);
}

InputLine ReadStdinLine(std::u16string& line) {
  std::string raw;
  const bool got = ReadRawLine(raw);
  return Decode(got, raw, ByteOrderMarkLength(raw), line);
}
