#pragma once
// Turns appends of any size, from any memory, into the writes that unbuffered
// file I/O accepts (O_DIRECT natively, FILE_FLAG_NO_BUFFERING on Windows):
// each a whole number of units long, at a whole number of units into the
// file, from memory aligned to a unit. Aligned runs of the caller's memory
// pass without a copy; the rest goes through a small buffer of its own. The
// last bytes, less than a unit, are left for the caller to write its own way.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/runtime/AlignedMemory.h"

class AlignedAppender {
 public:
  // A page: a whole number of sectors on disks of 512-byte and 4 KiB sectors.
  static constexpr size_t kUnit = 4096;
  // Appends whole units from unit-aligned memory, in file order.
  using Sink = std::function<void(const uint8_t* data, size_t length)>;

  explicit AlignedAppender(Sink sink);
  void Append(const uint8_t* data, size_t length);
  // Passes on every whole unit still held. What remains, fewer than kUnit
  // bytes, is the tail; nothing may be appended after it.
  void Finish();
  const uint8_t* Tail() const { return staging_.get(); }
  size_t TailLength() const { return staged_; }
  // Everything appended so far.
  int64_t Length() const { return appended_; }

 private:
  static constexpr size_t kStagingSize = 16 * kUnit;
  Sink sink_;
  AlignedBytes staging_;
  size_t staged_ = 0;
  int64_t appended_ = 0;
};
