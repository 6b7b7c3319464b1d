#include "TargetProcess.h"

#include <vector>

#include "DriverJob.h"
#include "StepFailure.h"

namespace {
constexpr UINT kKilledExitCode = 255;
constexpr DWORD kKillWaitMs = 5000;
}  // namespace

TargetProcess::~TargetProcess() {
  if (process_ != nullptr) CloseHandle(process_);
}

void TargetProcess::Start(const std::wstring& commandLine, const std::wstring& folder) {
  if (Running()) throw StepFailure(L"the program started before still runs; end it with exit or kill first");
  if (process_ != nullptr) {
    CloseHandle(process_);
    process_ = nullptr;
    id_ = 0;
  }
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
    throw StepFailure(L"cannot start the program: error " + std::to_wstring(GetLastError()));
  }
  // Without the job the program still runs; it may then outlive a killed driver.
  JoinDriverJob(info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
}

void TargetProcess::Open(DWORD processId) {
  if (Running()) throw StepFailure(L"the program started before still runs; end it with exit or kill first");
  if (process_ != nullptr) CloseHandle(process_);
  process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE | PROCESS_VM_OPERATION |
                             PROCESS_VM_READ | PROCESS_VM_WRITE,
                         FALSE, processId);
  if (process_ == nullptr) throw StepFailure(L"cannot open process " + std::to_wstring(processId));
  id_ = processId;
}

bool TargetProcess::Running() const {
  return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool TargetProcess::WaitForExit(DWORD timeoutMs) const {
  return process_ != nullptr && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

DWORD TargetProcess::ExitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

void TargetProcess::Kill() {
  if (!Running()) return;
  TerminateProcess(process_, kKilledExitCode);
  WaitForSingleObject(process_, kKillWaitMs);
}
