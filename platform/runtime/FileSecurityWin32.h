#pragma once
// The security of the files a replacement makes: private while the new
// content is written, the original's once it takes the original's place.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using SidBytes = std::vector<uint8_t>;

// A security descriptor of our own making: an owner where one is given and a
// protected DACL that allows each given SID the given rights.
class OwnDescriptor {
 public:
  OwnDescriptor(const SidBytes& owner, const std::vector<std::pair<SidBytes, DWORD>>& allowed);
  OwnDescriptor(const OwnDescriptor&) = delete;
  OwnDescriptor& operator=(const OwnDescriptor&) = delete;
  bool Valid() const { return valid_; }
  PSECURITY_DESCRIPTOR Get() { return &descriptor_; }

 private:
  SECURITY_DESCRIPTOR descriptor_{};
  SidBytes owner_;
  std::vector<uint8_t> acl_;
  bool valid_ = false;
};

// The scratch file holds the picture's content: until the swap only its
// maker may read it (on Windows the creating user; under Wine mode 0600).
bool MakePrivateDescriptor(std::unique_ptr<OwnDescriptor>& out);

// Owner and DACL of the original, set on the replacement explicitly: it would
// otherwise get the folder's inherited defaults and its creator as owner.
// Under Wine, the original's mode as far as Wine tells it (see
// FileSecurityWin32.cpp). 0 or the error code.
int CarrySecurity(HANDLE from, HANDLE to);

// Owned by the user this process runs as, or by the owner its new files get.
bool OwnedByUs(HANDLE file);
