#include "platform/runtime/LockedMemory.h"

#include <atomic>
#include <new>
#include <utility>

#include "platform/runtime/SecureZero.h"
#include "platform/runtime/LockedPages.h"

namespace {
std::atomic<LockedReleaseObserver> releaseObserver{nullptr};
}  // namespace

LockedReleaseObserver SetLockedReleaseObserver(LockedReleaseObserver observer) {
  return releaseObserver.exchange(observer);
}

LockedBuffer::LockedBuffer(size_t size) {
  if (size == 0) return;
  void* pages = AllocatePages(size);
  if (pages == nullptr) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(pages);
  size_ = size;
  reserved_ = size;
  locked_ = LockPages(pages, size);
}

LockedBuffer::LockedBuffer(LockedBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      locked_(std::exchange(other.locked_, false)) {}

LockedBuffer& LockedBuffer::operator=(LockedBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    locked_ = std::exchange(other.locked_, false);
  }
  return *this;
}

void LockedBuffer::Release() noexcept {
  if (data_ == nullptr) return;
  // Wiped while still locked, so no page of it is written out on the way.
  SecureZero(data_, reserved_);
  if (locked_) UnlockPages(data_, reserved_);
  if (const LockedReleaseObserver observer = releaseObserver.load()) observer(data_, reserved_);
  FreePages(data_, reserved_);
  data_ = nullptr;
  size_ = reserved_ = 0;
  locked_ = false;
}

void LockedBuffer::Shrink(size_t size) noexcept {
  if (size >= size_) return;
  SecureZero(data_ + size, size_ - size);
  size_ = size;
}
