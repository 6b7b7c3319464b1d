#include "tests/platform/controls/GuardedHeap.h"

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kPage = 4096;
constexpr std::size_t kRegionSize = std::size_t{256} << 20;
// Keeps the block 16-byte aligned, as operator new must.
constexpr std::size_t kHeader = 16;

char* g_region = nullptr;
std::size_t g_used = 0;  // pages are never handed out twice
int g_scopes = 0;
volatile LONG g_freedBlockUses = 0;
SRWLOCK g_lock = SRWLOCK_INIT;

bool InRegion(const void* p) {
  const char* c = static_cast<const char*>(p);
  return g_region != nullptr && c >= g_region && c < g_region + kRegionSize;
}

LONG CALLBACK OnAccessViolation(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  char* address = reinterpret_cast<char*>(record->ExceptionInformation[1]);
  if (!InRegion(address)) return EXCEPTION_CONTINUE_SEARCH;
  InterlockedIncrement(&g_freedBlockUses);
  char* page = g_region + static_cast<std::size_t>(address - g_region) / kPage * kPage;
  VirtualAlloc(page, kPage, MEM_COMMIT, PAGE_READWRITE);
  return EXCEPTION_CONTINUE_EXECUTION;
}

void* GuardedAllocate(std::size_t size) {
  const std::size_t pages = (size + kHeader + kPage - 1) / kPage;
  AcquireSRWLockExclusive(&g_lock);
  char* block = nullptr;
  if (g_used + pages * kPage <= kRegionSize) {
    block = g_region + g_used;
    g_used += pages * kPage;
  }
  ReleaseSRWLockExclusive(&g_lock);
  if (block == nullptr) return nullptr;
  if (VirtualAlloc(block, pages * kPage, MEM_COMMIT, PAGE_READWRITE) == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = pages;
  return block + kHeader;
}

void* Allocate(std::size_t size) {
  void* p = g_scopes > 0 ? GuardedAllocate(size) : std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  if (!InRegion(p)) {
    std::free(p);
    return;
  }
  char* block = static_cast<char*>(p) - kHeader;
  const std::size_t pages = *reinterpret_cast<const std::size_t*>(block);
  VirtualFree(block, pages * kPage, MEM_DECOMMIT);
}
}  // namespace

namespace guarded_heap {

Scope::Scope() {
  if (g_region == nullptr) {
    g_region = static_cast<char*>(VirtualAlloc(nullptr, kRegionSize, MEM_RESERVE, PAGE_NOACCESS));
    AddVectoredExceptionHandler(1, OnAccessViolation);
  }
  ++g_scopes;
}

Scope::~Scope() { --g_scopes; }

int FreedBlockUses() { return static_cast<int>(g_freedBlockUses); }

}  // namespace guarded_heap

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
