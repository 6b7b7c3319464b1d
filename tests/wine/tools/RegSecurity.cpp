// Reads or replaces the access rules (DACL) of a key below
// HKEY_CLASSES_ROOT, so end-to-end tests can make registry writes and
// deletions fail for real and put the rules back afterwards:
//   regsecurity <key path>          prints the DACL as SDDL, e.g. "D:P(A;;KR;;;WD)"
//   regsecurity <key path> <SDDL>   replaces the DACL with the one in SDDL
// Exit code 0 on success, 1 when the key or the rules cannot be read or set.
#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <string>

namespace {
int Fail(const wchar_t* what, const wchar_t* path, LONG error) {
  std::fwprintf(stderr, L"regsecurity: %ls %ls: error %ld\n", what, path, error);
  return 1;
}

int Print(HKEY key, const wchar_t* path) {
  DWORD size = 0;
  LONG result = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
  if (result != ERROR_INSUFFICIENT_BUFFER) return Fail(L"cannot read the rules of", path, result);
  std::string buffer(size, '\0');
  auto* descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer.data());
  result = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor, &size);
  if (result != ERROR_SUCCESS) return Fail(L"cannot read the rules of", path, result);
  LPWSTR sddl = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                            DACL_SECURITY_INFORMATION, &sddl, nullptr)) {
    return Fail(L"cannot convert the rules of", path, static_cast<LONG>(GetLastError()));
  }
  const int length = WideCharToMultiByte(CP_UTF8, 0, sddl, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, sddl, -1, utf8.data(), length, nullptr, nullptr);
  LocalFree(sddl);
  std::printf("%s\n", utf8.c_str());
  return 0;
}

int Replace(HKEY key, const wchar_t* path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
    return Fail(L"cannot parse the rules for", path, static_cast<LONG>(GetLastError()));
  }
  const LONG result = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
  LocalFree(descriptor);
  return result == ERROR_SUCCESS ? 0 : Fail(L"cannot set the rules of", path, result);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: regsecurity KEY [SDDL]\n", stderr);
    return 2;
  }
  // READ_CONTROL and WRITE_DAC are the owner's even when the rules grant
  // nothing else, so locked keys can be unlocked again.
  const REGSAM access = argc == 3 ? WRITE_DAC : READ_CONTROL;
  HKEY key = nullptr;
  const LONG result = RegOpenKeyExW(HKEY_CLASSES_ROOT, argv[1], 0, access, &key);
  if (result != ERROR_SUCCESS) return Fail(L"cannot open", argv[1], result);
  const int status = argc == 3 ? Replace(key, argv[1], argv[2]) : Print(key, argv[1]);
  RegCloseKey(key);
  return status;
}
