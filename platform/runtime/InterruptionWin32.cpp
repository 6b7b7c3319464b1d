#include <windows.h>

#include "platform/runtime/Interruption.h"

namespace {
std::atomic<bool> stopRequested{false};
std::atomic<int> endingExitCode{1};

BOOL WINAPI EndAtOnce(DWORD) {
  // Runs on a thread of its own while the main one may wait in a read.
  ExitProcess(static_cast<UINT>(endingExitCode.load()));
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  stopRequested.store(true);
  // Handled however often they come: returning FALSE would end the process at
  // once and leave the scratch file behind.
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // Closing the console, logging off or shutting down ends the process once
  // this returns: give the work a moment to remove its scratch file.
  Sleep(2000);
  return FALSE;
}
}  // namespace

const std::atomic<bool>* StopOnInterruption() {
  static const bool installed = [] {
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    SetConsoleCtrlHandler(EndAtOnce, FALSE);
    return true;
  }();
  (void)installed;
  return &stopRequested;
}

void EndOnInterruption(int exitCode) {
  endingExitCode.store(exitCode);
  static const bool installed = SetConsoleCtrlHandler(EndAtOnce, TRUE) != 0;
  (void)installed;
}
