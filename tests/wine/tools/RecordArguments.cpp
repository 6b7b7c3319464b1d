// Stands in for the program the shell hands a link to: appends each of its
// arguments after the first, as one UTF-8 line, to the file named first, so
// an end-to-end test can see exactly what the shell passed on.
//   recordargs <record file> <argument>...
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::string lines;
  for (int i = 2; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    lines += utf8 + "\n";
  }
  // The shell may start several of us at once (three links clicked in a
  // row): the file is opened without write sharing so the lines never
  // interleave, and the others wait their turn instead of losing theirs.
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int tries = 0; tries < 600; ++tries) {
    file = CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
    Sleep(50);
  }
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == lines.size() ? 0 : 1;
}
