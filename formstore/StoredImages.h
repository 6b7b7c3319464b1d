#pragma once
// The stored description images, generated from ui/*.dfm.txt at build time.
#include <cstddef>
#include <cstdint>

extern const uint8_t kUnitPassImage[];
extern const size_t kUnitPassImageSize;
