#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/runtime/LockedPages.h"

void* AllocatePages(size_t size) {
  void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
#ifdef MADV_DONTDUMP
  // Not into a core dump either.
  madvise(pages, size, MADV_DONTDUMP);
#endif
  return pages;
}

void FreePages(void* pages, size_t size) noexcept { munmap(pages, size); }

// Through the system call itself: the sanitizers replace mlock with one
// that locks nothing and says it did.
bool LockPages(void* pages, size_t size) noexcept { return syscall(SYS_mlock, pages, size) == 0; }

void UnlockPages(void* pages, size_t size) noexcept { syscall(SYS_munlock, pages, size); }
