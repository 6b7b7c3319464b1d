// Runs a program attached to a console of its own with the given input code
// page, standard input read from a file:
//   withconsole CODEPAGE INPUT-FILE COMMAND-LINE
// Exits with the program's exit code. Under Wine a program started from a
// Unix shell has no console at all, so this is how the console's code page
// reaches a test.
#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 120;
  const UINT codePage = static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10));
  // AllocConsole points the standard handles at the new console: keep the
  // files the test reads.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // Wine gives a program started from a Unix shell a console handle that
  // answers nothing (GetConsoleCP gives 0) and refuses AllocConsole until it
  // is freed; on Windows FreeConsole only detaches from the caller's console.
  FreeConsole();
  if (!AllocConsole() || !SetConsoleCP(codePage) || GetConsoleCP() != codePage) return 121;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE input = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return 122;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  std::wstring commandLine = argv[3];
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 123;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 124;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(input);
  return static_cast<int>(code);
}
