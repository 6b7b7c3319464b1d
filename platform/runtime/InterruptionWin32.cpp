#include <windows.h>

#include "platform/runtime/Interruption.h"

namespace {
std::atomic<bool> stopRequested{false};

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
  static const bool installed = SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
  (void)installed;
  return &stopRequested;
}
