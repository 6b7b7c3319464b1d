#include "platform/runtime/FileSecurityWin32.h"

#include <aclapi.h>

#include "platform/runtime/OwnedHandlesWin32.h"
#include "platform/runtime/WineCheckWin32.h"

namespace {
int LastError() { return static_cast<int>(GetLastError()); }

SidBytes WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  SidBytes sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  sid.resize(size);
  return sid;
}

// The user this process runs as (TokenUser), or the owner its new files get
// (TokenOwner: the Administrators group for an elevated administrator).
SidBytes ProcessSid(TOKEN_INFORMATION_CLASS which) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  OwnedHandle held(token);
  DWORD size = 0;
  GetTokenInformation(token, which, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size);
  if (size == 0 || !GetTokenInformation(token, which, buffer.data(), size, &size)) return {};
  const PSID sid = which == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                      : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
  return SidBytes(static_cast<uint8_t*>(sid), static_cast<uint8_t*>(sid) + GetLengthSid(sid));
}

// Read and write, no more: a picture is no program.
constexpr DWORD kReadWrite = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;

// Wine shows a file's Unix mode as its DACL: the owner's bits as an entry for
// the user, the others' as one for Everyone, the group's not at all. A DACL
// that is set it maps back to a mode: an entry for the user goes to the
// owner's and the group's bits alike, one for Everyone to all, and advapi32's
// SetSecurityInfo adds the folder's inheritable entries first (even to a
// protected DACL); copying the DACL so turned 0600 into 0775. Wine gives the
// owner's bits alone to an entry naming the descriptor's owner when that is
// not the user (Wine changes no Unix owner for it): this stand-in owner, with
// read and write, and an entry for Everyone with the others' read and write,
// make the owner's and others' bits as they were. The group gets what the
// others have, Wine telling nothing of it.
SidBytes WineModeOwner() { return WellKnownSid(WinLocalSystemSid); }

// Under Wine: the original's mode, as far as Wine tells it, set on the
// scratch file (see WineModeOwner). 0 or the error code.
int CarryModeUnderWine(HANDLE from, HANDLE to) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetSecurityInfo(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return static_cast<int>(error);
  const SidBytes everyone = WellKnownSid(WinWorldSid);
  DWORD others = 0;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && !everyone.empty() &&
        EqualSid(&allowed->SidStart, const_cast<uint8_t*>(everyone.data()))) {
      if (allowed->Mask & FILE_READ_DATA) others |= FILE_GENERIC_READ;
      if (allowed->Mask & FILE_WRITE_DATA) others |= FILE_GENERIC_WRITE;
    }
  }
  LocalFree(descriptor);
  const SidBytes owner = WineModeOwner();
  std::vector<std::pair<SidBytes, DWORD>> allowed{{owner, kReadWrite}};
  if (others != 0) allowed.emplace_back(everyone, others);
  OwnDescriptor mode(owner, allowed);
  if (!mode.Valid()) return LastError();
  // Not SetSecurityInfo: it would add the folder's entries (see above).
  return SetKernelObjectSecurity(to, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, mode.Get())
             ? 0
             : LastError();
}

// Owner and DACL of the original, set on the replacement explicitly: it would
// otherwise get the folder's inherited defaults and its creator as owner.
int CopySecurity(HANDLE from, HANDLE to) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetSecurityInfo(from, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                &owner, nullptr, &dacl, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return static_cast<int>(error);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(descriptor, &control, &revision);
  SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION |
                              ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                             : UNPROTECTED_DACL_SECURITY_INFORMATION);
  PSID ours = nullptr;
  PSECURITY_DESCRIPTOR ourDescriptor = nullptr;
  if (owner != nullptr &&
      GetSecurityInfo(to, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &ours, nullptr, nullptr,
                      nullptr, &ourDescriptor) == ERROR_SUCCESS &&
      !EqualSid(owner, ours)) {
    what |= OWNER_SECURITY_INFORMATION;
  }
  if (ourDescriptor != nullptr) LocalFree(ourDescriptor);
  error = SetSecurityInfo(to, SE_FILE_OBJECT, what, (what & OWNER_SECURITY_INFORMATION) ? owner : nullptr,
                          nullptr, dacl, nullptr);
  LocalFree(descriptor);
  return static_cast<int>(error);
}
}  // namespace

OwnDescriptor::OwnDescriptor(const SidBytes& owner, const std::vector<std::pair<SidBytes, DWORD>>& allowed) {
  DWORD size = sizeof(ACL);
  for (const auto& [sid, rights] : allowed) size += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) + sid.size());
  acl_.resize(size);
  owner_ = owner;
  auto* acl = reinterpret_cast<PACL>(acl_.data());
  valid_ = InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           InitializeAcl(acl, size, ACL_REVISION);
  for (const auto& [sid, rights] : allowed) {
    valid_ = valid_ && !sid.empty() &&
             AddAccessAllowedAce(acl, ACL_REVISION, rights, const_cast<uint8_t*>(sid.data()));
  }
  valid_ = valid_ && SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
           SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
           (owner_.empty() || SetSecurityDescriptorOwner(&descriptor_, owner_.data(), FALSE));
}

bool MakePrivateDescriptor(std::unique_ptr<OwnDescriptor>& out) {
  if (UnderWine()) {
    const SidBytes owner = WineModeOwner();
    out = std::make_unique<OwnDescriptor>(owner, std::vector<std::pair<SidBytes, DWORD>>{{owner, kReadWrite}});
  } else {
    out = std::make_unique<OwnDescriptor>(SidBytes{},
                                          std::vector<std::pair<SidBytes, DWORD>>{{ProcessSid(TokenUser), FILE_ALL_ACCESS}});
  }
  return out->Valid();
}

// Wine keeps files on a Unix file system, and a file's security descriptor
// there is only a view of its Unix mode (see WineModeOwner).
int CarrySecurity(HANDLE from, HANDLE to) {
  return UnderWine() ? CarryModeUnderWine(from, to) : CopySecurity(from, to);
}

bool OwnedByUs(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool ours = false;
  for (const TOKEN_INFORMATION_CLASS which : {TokenUser, TokenOwner}) {
    SidBytes sid = ProcessSid(which);
    ours = ours || (owner != nullptr && !sid.empty() && EqualSid(owner, sid.data()));
  }
  LocalFree(descriptor);
  return ours;
}
