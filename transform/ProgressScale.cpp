#include "transform/ProgressScale.h"

#include <algorithm>

int64_t ScaleProgress(int64_t done, int64_t total, int64_t scale) {
  if (total <= 0 || scale <= 0) return 0;
  const uint64_t whole = static_cast<uint64_t>(total);
  const uint64_t part = static_cast<uint64_t>(std::clamp<int64_t>(done, 0, total));
  // floor(part * scale / whole) by long multiplication, bit by bit from the
  // top of scale: quotient and remainder stay below 2^63 and the remainder
  // below whole, so nothing overflows and no 128-bit type is needed (32-bit
  // builds have none).
  uint64_t quotient = 0, remainder = 0;
  for (int bit = 62; bit >= 0; --bit) {
    quotient <<= 1;
    remainder <<= 1;
    if (remainder >= whole) {
      remainder -= whole;
      ++quotient;
    }
    if ((static_cast<uint64_t>(scale) >> bit) & 1) {
      remainder += part;
      if (remainder >= whole) {
        remainder -= whole;
        ++quotient;
      }
    }
  }
  return static_cast<int64_t>(quotient);
}
