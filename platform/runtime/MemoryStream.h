#pragma once
// A growable block of memory read and written like a file.
#include <cstdint>
#include <vector>

class TMemoryStream {
 public:
  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const { return position_; }
  // Positions past the end are allowed; reading there gives nothing.
  void SetPosition(int64_t position) { position_ = position < 0 ? 0 : position; }

  // Copies up to count bytes from the position on; returns how many.
  int64_t Read(void* buffer, int64_t count);
  // Writes at the position, growing the stream as needed.
  void Write(const void* buffer, int64_t count);
  void Clear();

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};
