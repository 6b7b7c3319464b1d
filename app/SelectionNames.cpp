#include "app/SelectionNames.h"

#include <sddl.h>

#include <vector>

std::wstring UserOfProcess(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  const bool got = size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  CloseHandle(token);
  wchar_t* text = nullptr;
  if (!got || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return {};
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

std::wstring UserOfProcessId(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return {};
  std::wstring user = UserOfProcess(process);
  CloseHandle(process);
  return user;
}

SelectionNames SelectionNamesFor(bool encrypt) {
  SelectionNames names;
  names.user = UserOfProcess(GetCurrentProcess());
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  const std::wstring stem = L"Vornik.Selection." + std::to_wstring(session) + L"." + names.user +
                            (encrypt ? L".encrypt" : L".decrypt");
  names.mutex = L"Local\\" + stem;
  names.pipe = L"\\\\.\\pipe\\" + stem;
  return names;
}
