#pragma once
// Memory aligned for unbuffered file I/O, which reads into and writes from
// sector-aligned addresses only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

struct AlignedDelete {
  std::align_val_t alignment;
  void operator()(uint8_t* data) const { ::operator delete[](data, alignment); }
};
using AlignedBytes = std::unique_ptr<uint8_t[], AlignedDelete>;

inline AlignedBytes MakeAlignedBytes(size_t size, size_t alignment) {
  const std::align_val_t align{alignment};
  return AlignedBytes(static_cast<uint8_t*>(::operator new[](size, align)), AlignedDelete{align});
}

inline bool IsAligned(const void* data, size_t alignment) {
  return reinterpret_cast<uintptr_t>(data) % alignment == 0;
}
