#include <windows.h>

#include <vector>

#include "platform/runtime/BlockedWrite.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/WideText.h"

namespace {
// What the security of PATH grants this process of RIGHTS: the check Windows
// makes when a file is opened. Controlled Folder Access is no part of the
// security, so this tells it apart. Wine makes a file's security from its
// Unix mode when it holds none of its own, so there the check follows the
// mode (even for root, whom the mode itself would not stop).
WritePermission Grants(const std::u16string& path, DWORD rights) {
  const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                      DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  GetFileSecurityW(WideText(path), wanted, nullptr, 0, &needed);
  if (needed == 0) return WritePermission::Unknown;
  std::vector<BYTE> security(needed);
  if (!GetFileSecurityW(WideText(path), wanted, security.data(), needed, &needed)) {
    return WritePermission::Unknown;
  }
  HANDLE processToken = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &processToken)) {
    return WritePermission::Unknown;
  }
  // AccessCheck wants an impersonation token.
  HANDLE token = nullptr;
  const BOOL duplicated = DuplicateToken(processToken, SecurityImpersonation, &token);
  CloseHandle(processToken);
  if (!duplicated) return WritePermission::Unknown;
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD desired = rights;
  MapGenericMask(&desired, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesLength = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  const BOOL checked = AccessCheck(security.data(), token, desired, &mapping, &privileges, &privilegesLength,
                                   &granted, &allowed);
  CloseHandle(token);
  if (!checked) return WritePermission::Unknown;
  return allowed ? WritePermission::Allowed : WritePermission::Denied;
}

WritePermission BothGrant(WritePermission first, WritePermission second) {
  if (first == WritePermission::Denied || second == WritePermission::Denied) return WritePermission::Denied;
  if (first == WritePermission::Unknown || second == WritePermission::Unknown) return WritePermission::Unknown;
  return WritePermission::Allowed;
}

// What the step needs: a new file in the folder, and for the rename over the
// picture its deletion too (by its own security or the folder's).
WritePermission PermissionFor(ReplacementStep step, const std::u16string& folder, const std::u16string& target) {
  const WritePermission addFile = Grants(folder, FILE_ADD_FILE);
  if (step != ReplacementStep::Rename) return addFile;
  WritePermission removeOld = Grants(target, DELETE);
  if (removeOld != WritePermission::Allowed && Grants(folder, FILE_DELETE_CHILD) == WritePermission::Allowed) {
    removeOld = WritePermission::Allowed;
  }
  return BothGrant(addFile, removeOld);
}

std::u16string ProgramName() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, WideBuffer(path), static_cast<DWORD>(path.size()));
    if (length == 0) return u"vornik.exe";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}
}  // namespace

bool IsWriteRefusal(ReplacementStep step, int code) {
  if (code == ERROR_ACCESS_DENIED) return true;
  // The scratch file is made with CREATE_NEW in a folder that is there:
  // "not found" has no other cause there, and the access check finds a
  // folder that went away meanwhile.
  return step == ReplacementStep::Create && (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND);
}

void RaiseIfWriteBlocked(ReplacementStep step, int code, const std::u16string& path, const std::u16string& folder,
                         const std::u16string& target) {
  if (!IsWriteRefusal(step, code)) return;
  if (!IsBlockedWrite(true, PermissionFor(step, folder, target))) return;
  throw EFCreateError(BlockedWriteMessage(path, ProgramName()));
}
