#pragma once
// The program under test, started the way Explorer starts a verb's command.
#include <windows.h>

#include <string>

class TargetProcess {
 public:
  TargetProcess() = default;
  ~TargetProcess();
  TargetProcess(const TargetProcess&) = delete;
  TargetProcess& operator=(const TargetProcess&) = delete;

  // The whole command line goes to CreateProcessW as it is, quotes included.
  // An empty folder: the driver's own current folder.
  void Start(const std::wstring& commandLine, const std::wstring& folder);
  // Takes over a process started otherwise, e.g. one of a group.
  void Open(DWORD processId);
  bool Started() const { return process_ != nullptr; }
  bool Running() const;
  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_; }
  // True when the process ended within the time.
  bool WaitForExit(DWORD timeoutMs) const;
  DWORD ExitCode() const;
  // Ends the process, if it still runs, and waits until it has gone.
  void Kill();

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};
