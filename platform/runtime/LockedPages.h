#pragma once
// The system's side of LockedBuffer (platform/runtime/LockedMemory.h):
// whole pages, allocated zeroed.
#include <cstddef>

// Null when the system has no room.
void* AllocatePages(size_t size);
void FreePages(void* pages, size_t size) noexcept;
// False when the system will not lock them; they stay usable.
bool LockPages(void* pages, size_t size) noexcept;
void UnlockPages(void* pages, size_t size) noexcept;
