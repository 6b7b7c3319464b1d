// The yardstick of the whole-file benchmark under Wine: the same safe
// replacement as vornik-cli.exe without a cipher. Copies each FILE to a file
// beside it in 1 MiB requests, flushes it and renames it over FILE, one file
// after the other in one process.
//   minimal-copy.exe FILE...
#include <windows.h>

#include <string>
#include <vector>

namespace {
bool CopyReplace(const std::wstring& source, std::vector<char>& buffer) {
  const std::wstring copy = source + L".copy";
  HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return false;
    if (got == 0) break;
    if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got) return false;
  }
  if (!FlushFileBuffers(out)) return false;
  CloseHandle(out);
  CloseHandle(in);
  return MoveFileExW(copy.c_str(), source.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::vector<char> buffer(1 << 20);
  for (int i = 1; i < argc; ++i) {
    if (!CopyReplace(argv[i], buffer)) return 1;
  }
  return 0;
}
