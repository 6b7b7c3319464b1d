#include <windows.h>

#include "platform/runtime/LockedPages.h"

namespace {
// Windows locks no more than the process's minimum working set less a few
// pages; Wine locks without a quota.
constexpr SIZE_T kWorkingSetSlack = SIZE_T{1} << 20;
}  // namespace

void* AllocatePages(size_t size) {
  return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void FreePages(void* pages, size_t) noexcept { VirtualFree(pages, 0, MEM_RELEASE); }

bool LockPages(void* pages, size_t size) noexcept {
  if (VirtualLock(pages, size)) return true;
  if (GetLastError() != ERROR_WORKING_SET_QUOTA) return false;
  // Once, asking for a working set that holds the buffer beside what is
  // locked already; a refusal leaves the buffer unlocked.
  SIZE_T least = 0, most = 0;
  if (!GetProcessWorkingSetSize(GetCurrentProcess(), &least, &most)) return false;
  if (!SetProcessWorkingSetSize(GetCurrentProcess(), least + size + kWorkingSetSlack,
                                most + size + kWorkingSetSlack)) {
    return false;
  }
  return VirtualLock(pages, size) != FALSE;
}

void UnlockPages(void* pages, size_t size) noexcept { VirtualUnlock(pages, size); }
