#pragma once
// CRC-32 as PNG (and zlib) compute it: polynomial 0xEDB88320, reflected.
#include <cstddef>
#include <cstdint>

// Continues a CRC: start with 0 and pass each result back with the next
// bytes; the result is final after every call.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t size);
