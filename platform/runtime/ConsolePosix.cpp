#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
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
  for (;;) {
    c = std::getchar();
    if (c == EOF) {
      // A signal whose handler does not restart the read is no end of input.
      if (std::ferror(stdin) && errno == EINTR) {
        std::clearerr(stdin);
        continue;
      }
      break;
    }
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

// Written in one call where the system allows, straight to the descriptor: a
// write that a signal interrupts goes on, and a failed one costs that text
// only, not (as a stream's error state would) all later lines.
void WriteAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t put = write(fd, data, left);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    data += put;
    left -= static_cast<size_t>(put);
  }
}
}  // namespace

void WriteLine(ConsoleStream stream, const std::u16string& text) {
  WriteAll(stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO, Utf16ToUtf8(text) + '\n');
}

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteProgress(const std::u16string& text) { WriteAll(STDERR_FILENO, '\r' + Utf16ToUtf8(text) + "\x1b[K"); }

uint32_t StdinCodePage() { return kUtf8CodePage; }

namespace {
// The terminal's settings at the prompt, as found and with echo off, for the
// signal handlers (tcsetattr, sigaction, sigprocmask and raise are
// async-signal-safe).
termios terminalAsFound;
termios terminalQuiet;
volatile sig_atomic_t echoOff = 0;

// Ctrl-C at the prompt must not leave the terminal without echo: restore it,
// then end as the signal would have.
void RestoreEchoAndEnd(int signalNumber) {
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &terminalAsFound);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Ctrl-Z at the prompt: the shell gets its terminal back with echo, and the
// program stops as it would have. The raised signal waits until this handler
// unblocks it.
void RestoreEchoAndSuspend(int) {
  const int savedErrno = errno;
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &terminalAsFound);
  struct sigaction stop = {}, ours = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
  sigprocmask(SIG_BLOCK, &suspend, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // Continued, or never stopped: an orphaned process group ignores Ctrl-Z.
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &terminalQuiet);
  errno = savedErrno;
}

// fg after Ctrl-Z (or SIGCONT after SIGSTOP): the shell hands the terminal
// back with its own echo on, so it goes off again.
void SilenceEchoAgain(int) {
  const int savedErrno = errno;
  if (echoOff) tcsetattr(STDIN_FILENO, TCSANOW, &terminalQuiet);
  errno = savedErrno;
}

struct PromptSignal {
  int number;
  void (*handler)(int);
};
constexpr PromptSignal kPromptSignals[] = {{SIGINT, RestoreEchoAndEnd},  {SIGTERM, RestoreEchoAndEnd},
                                           {SIGHUP, RestoreEchoAndEnd},  {SIGQUIT, RestoreEchoAndEnd},
                                           {SIGTSTP, RestoreEchoAndSuspend}, {SIGCONT, SilenceEchoAgain}};

// Held while the handlers and the terminal change together, so that no
// signal finds one changed without the other.
sigset_t PromptSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const PromptSignal& s : kPromptSignals) sigaddset(&set, s.number);
  return set;
}
}  // namespace

InputLine ReadHiddenLine(const std::u16string& prompt, std::u16string& line) {
  WriteAll(STDERR_FILENO, Utf16ToUtf8(prompt));
  termios saved{};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  struct sigaction previous[std::size(kPromptSignals)] = {};
  const sigset_t held = PromptSignalSet();
  sigset_t unheld;
  sigemptyset(&unheld);
  if (terminal) {
    sigprocmask(SIG_BLOCK, &held, &unheld);
    terminalAsFound = saved;
    terminalQuiet = saved;
    terminalQuiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    terminalQuiet.c_lflag |= ECHONL;
    for (size_t i = 0; i < std::size(kPromptSignals); ++i) {
      struct sigaction action = {};
      action.sa_handler = kPromptSignals[i].handler;
      // The read goes on after a stop and a continue.
      action.sa_flags = SA_RESTART;
      sigemptyset(&action.sa_mask);
      sigaction(kPromptSignals[i].number, &action, &previous[i]);
    }
    echoOff = 1;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminalQuiet);
    sigprocmask(SIG_SETMASK, &unheld, nullptr);
  }
  std::string raw;
  const bool got = ReadRawLine(raw);
  if (terminal) {
    sigprocmask(SIG_BLOCK, &held, nullptr);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    echoOff = 0;
    for (size_t i = 0; i < std::size(kPromptSignals); ++i) sigaction(kPromptSignals[i].number, &previous[i], nullptr);
    sigprocmask(SIG_SETMASK, &unheld, nullptr);
  }
  return Decode(got, raw, 0, line);
}

InputLine ReadStdinLine(std::u16string& line) {
  std::string raw;
  const bool got = ReadRawLine(raw);
  return Decode(got, raw, ByteOrderMarkLength(raw), line);
}
