// Holds a file open for writing with no write sharing, as another program
// editing it would, until the given number of seconds has passed or the
// file "<path>.release" appears. Once the file is held, "<path>.held" is
// made, so a test knows when to begin.
//   holdfile <path> <seconds>
#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  HANDLE held = CreateFileW((std::wstring(argv[1]) + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(held);
  const std::wstring release = std::wstring(argv[1]) + L".release";
  const DWORD deadline = GetTickCount() + 1000u * static_cast<DWORD>(_wtoi(argv[2]));
  while (GetTickCount() < deadline && GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Sleep(50);
  }
  CloseHandle(file);
  return 0;
}
