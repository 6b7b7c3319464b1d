#pragma once
// The stored description images, generated from ui/*.form at build time.
#include <cstddef>
#include <cstdint>

extern const uint8_t kUnitMainImage[];
extern const size_t kUnitMainImageSize;
extern const uint8_t kUnitAboutImage[];
extern const size_t kUnitAboutImageSize;
extern const uint8_t kUnitPassImage[];
extern const size_t kUnitPassImageSize;
