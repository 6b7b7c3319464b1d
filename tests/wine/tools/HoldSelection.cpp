// Stands in for a password window gathering a selection, in the ways that
// go wrong, so a test can show that the program's instances still get on.
//   holdselection mute MODE MARKER    holds the selection's mutex and pipe,
//                                     takes a path from an instance and never answers
//   holdselection occupy MODE MARKER  makes the selection's pipe and holds its one
//                                     instance itself: no window can make it, none reach it
//   holdselection free MODE           exit 0 when the selection's mutex can be taken now
// MODE is encrypt or decrypt. Once in place, "<MARKER>.held" is made; the
// tool lets go when "<MARKER>.release" appears, or after two minutes.
#include <windows.h>

#include <string>
#include <vector>

#include "app/SelectionNames.h"
#include "platform/runtime/WideText.h"

namespace {
constexpr DWORD kLongestHoldMs = 120000;
constexpr DWORD kPollMs = 50;

bool Touch(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool Released(const std::wstring& marker) {
  return GetFileAttributesW((marker + L".release").c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The channel as the system names it: a pipe.
std::wstring PipePath(const SelectionNames& names) { return L"\\\\.\\pipe\\" + std::wstring(WideText(names.channel)); }

HANDLE MakePipe(const SelectionNames& names, DWORD flags) {
  return CreateNamedPipeW(PipePath(names).c_str(), PIPE_ACCESS_DUPLEX | flags, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                          1, 16, 70000, 0, nullptr);
}

// Holds the mutex and the pipe; whoever connects may send, and hears nothing.
int Mute(const SelectionNames& names, const std::wstring& marker) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, WideText(names.mutex));
  if (mutex == nullptr || WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0) return 1;
  HANDLE pipe = MakePipe(names, FILE_FLAG_OVERLAPPED);
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (pipe == INVALID_HANDLE_VALUE || event == nullptr || !Touch(marker + L".held")) return 1;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  ConnectNamedPipe(pipe, &overlapped);
  std::vector<char> message(70000);
  bool reading = false;
  const ULONGLONG end = GetTickCount64() + kLongestHoldMs;
  while (!Released(marker) && GetTickCount64() < end) {
    // Once connected, the path is read, so the sender waits for the answer.
    if (!reading && WaitForSingleObject(event, 0) == WAIT_OBJECT_0) {
      reading = true;
      ResetEvent(event);
      ReadFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, &overlapped);
    }
    Sleep(kPollMs);
  }
  CancelIo(pipe);
  CloseHandle(pipe);
  ReleaseMutex(mutex);
  return 0;
}

// The pipe's only instance, connected to itself.
int Occupy(const SelectionNames& names, const std::wstring& marker) {
  HANDLE pipe = MakePipe(names, 0);
  if (pipe == INVALID_HANDLE_VALUE) return 1;
  HANDLE client = CreateFileW(PipePath(names).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (client == INVALID_HANDLE_VALUE || !Touch(marker + L".held")) return 1;
  const ULONGLONG end = GetTickCount64() + kLongestHoldMs;
  while (!Released(marker) && GetTickCount64() < end) Sleep(kPollMs);
  CloseHandle(client);
  CloseHandle(pipe);
  return 0;
}

int Free(const SelectionNames& names) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, WideText(names.mutex));
  if (mutex == nullptr) return 2;
  const DWORD got = WaitForSingleObject(mutex, 0);
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) return 1;
  ReleaseMutex(mutex);
  return 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring action = argv[1];
  const std::wstring mode = argv[2];
  if (mode != L"encrypt" && mode != L"decrypt") return 2;
  const SelectionNames names = SelectionNamesFor(mode == L"encrypt");
  if (names.user.empty()) return 2;
  if (action == L"free" && argc == 3) return Free(names);
  if (argc != 4) return 2;
  if (action == L"mute") return Mute(names, argv[3]);
  if (action == L"occupy") return Occupy(names, argv[3]);
  return 2;
}
