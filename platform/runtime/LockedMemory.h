#pragma once
// Memory for what must never reach the disk: a decrypted picture, its
// pixels, a key. The pages are locked against paging where the system allows
// it and wiped before they are given back. A large buffer the system will not
// lock (its lock quota, RLIMIT_MEMLOCK natively, is far smaller than a
// picture) is used unlocked rather than refused.
#include <cstddef>
#include <cstdint>

// Called with a buffer's pages as they are about to be given back to the
// system, after everything else is done with them; for tests, which check
// that nothing is left in them. Returns the observer it replaces.
using LockedReleaseObserver = void (*)(const uint8_t* pages, size_t size);
LockedReleaseObserver SetLockedReleaseObserver(LockedReleaseObserver observer);

class LockedBuffer {
 public:
  LockedBuffer() = default;
  // size bytes of zeros; std::bad_alloc when the system has no room.
  explicit LockedBuffer(size_t size);
  ~LockedBuffer() { Release(); }
  LockedBuffer(LockedBuffer&& other) noexcept;
  LockedBuffer& operator=(LockedBuffer&& other) noexcept;
  LockedBuffer(const LockedBuffer&) = delete;
  LockedBuffer& operator=(const LockedBuffer&) = delete;

  uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // True when the pages are locked against paging.
  bool Locked() const { return locked_; }
  // Wipes, unlocks and frees the memory now; the buffer is then empty.
  void Release() noexcept;
  // Keeps the first size bytes (no more than there are); the rest is wiped
  // at once and freed with the buffer.
  void Shrink(size_t size) noexcept;

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;      // in use
  size_t reserved_ = 0;  // allocated, whole pages
  bool locked_ = false;
};
