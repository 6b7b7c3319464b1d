// Runs a program and prints the peak working set it reached, as Windows
// counts it (GetProcessMemoryInfo), with its exit code. Read while it runs
// as well: Wine has no counters left for a process that has ended.
//   peak-working-set.exe PROGRAM [ARGUMENTS...]
// The program inherits the standard handles, so input can be piped to it.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::wstring command;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command += L' ';
    command += L'"';
    command += argv[i];
    command += L'"';
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start it: error %lu\n", GetLastError());
    return 2;
  }
  SIZE_T peak = 0;
  auto sample = [&] {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters) && counters.PeakWorkingSetSize > peak) {
      peak = counters.PeakWorkingSetSize;
    }
  };
  while (WaitForSingleObject(process.hProcess, 2) == WAIT_TIMEOUT) sample();
  sample();
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  if (peak == 0) {
    std::fprintf(stderr, "no memory counters\n");
    return 2;
  }
  std::fprintf(stderr, "peak working set %.1f MiB, exit code %lu\n",
               static_cast<double>(peak) / 1048576.0, code);
  return 0;
}
