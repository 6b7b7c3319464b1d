#pragma once
// One owner for a resource the system hands out (a descriptor, a handle):
// released exactly once, when its owner goes or is given another, and never
// copied. The per-system kinds are in OwnedHandlesPosix.h and
// OwnedHandlesWin32.h.
#include <utility>

// Kind names the resource: Kind::Value its type, Kind::None() the value that
// holds nothing, Kind::Held(value) whether a value is one to release and
// Kind::Close(value) the system's release function.
template <typename Kind>
class UniqueHandle {
 public:
  using Value = typename Kind::Value;

  UniqueHandle() : value_(Kind::None()) {}
  explicit UniqueHandle(Value value) : value_(value) {}
  ~UniqueHandle() { Close(); }
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Value get() const { return value_; }
  bool valid() const { return Kind::Held(value_); }
  // Releases what is held and holds value instead.
  void Reset(Value value) {
    Close();
    value_ = value;
  }
  void Close() {
    if (Kind::Held(value_)) Kind::Close(value_);
    value_ = Kind::None();
  }
  // Gives up ownership without releasing.
  Value Release() { return std::exchange(value_, Kind::None()); }

 private:
  Value value_;
};
