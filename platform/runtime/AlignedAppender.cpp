#include "platform/runtime/AlignedAppender.h"

#include <algorithm>
#include <cstring>
#include <utility>

AlignedAppender::AlignedAppender(Sink sink)
    : sink_(std::move(sink)), staging_(MakeAlignedBytes(kStagingSize, kUnit)) {}

void AlignedAppender::Append(const uint8_t* data, size_t length) {
  appended_ += static_cast<int64_t>(length);
  while (length > 0) {
    if (staged_ == 0 && IsAligned(data, kUnit) && length >= kUnit) {
      const size_t whole = length - length % kUnit;
      sink_(data, whole);
      data += whole;
      length -= whole;
      continue;
    }
    const size_t take = std::min(length, kStagingSize - staged_);
    std::memcpy(staging_.get() + staged_, data, take);
    staged_ += take;
    data += take;
    length -= take;
    if (staged_ == kStagingSize) {
      sink_(staging_.get(), kStagingSize);
      staged_ = 0;
    }
  }
}

void AlignedAppender::Finish() {
  const size_t whole = staged_ - staged_ % kUnit;
  if (whole == 0) return;
  sink_(staging_.get(), whole);
  std::memmove(staging_.get(), staging_.get() + whole, staged_ - whole);
  staged_ -= whole;
}
