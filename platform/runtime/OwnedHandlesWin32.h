#pragma once
// The owned resources of Windows (see OwnedHandles.h), and COM references.
#include <windows.h>

#include "platform/runtime/OwnedHandles.h"

// A kernel object's handle. Functions that fail give INVALID_HANDLE_VALUE
// (CreateFileW, CreateNamedPipeW) or null (OpenProcess, CreateEventW):
// neither is closed.
struct KernelHandleKind {
  using Value = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static bool Held(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) { CloseHandle(handle); }
};
using OwnedHandle = UniqueHandle<KernelHandleKind>;

// A COM interface, released when it goes.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For a function that hands out a new reference; must be empty.
  T** out() { return &p_; }

 private:
  T* p_ = nullptr;
};
