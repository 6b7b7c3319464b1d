#include "transform/PayloadCheck.h"

#include <algorithm>
#include <cstring>

#include "transform/Crc32.h"

namespace {
// The structure tests need at most a V5 header's tail and a 256-entry palette.
constexpr size_t kLeadBytes = 2048;
constexpr size_t kBmpHeaderSize = 54;

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kJpegStart[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kPngDataType[] = {'I', 'D', 'A', 'T'};

// Chi-square of a byte histogram against the uniform one has 255 degrees of
// freedom: mean 255, standard deviation 22.6. Uniformly random bytes stay
// within eight deviations of the mean; pixel data lies far above (or, for
// synthetic gradients, far below).
constexpr double kUniformLow = 255.0 - 8 * 22.6;
constexpr double kUniformHigh = 255.0 + 8 * 22.6;
constexpr double kSurelyNotUniform = 600.0;

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// A colour mask is one run of set bits.
bool IsBitRun(uint32_t mask) {
  if (mask == 0) return false;
  const uint32_t low = mask & (~mask + 1);
  return ((mask + low) & mask) == 0;
}

bool IsZlibHeader(uint8_t cmf, uint8_t flg) {
  const bool deflate = (cmf & 0x0F) == 8 && (cmf >> 4) <= 7;
  const bool noDictionary = (flg & 0x20) == 0;  // PNG forbids a preset dictionary
  return deflate && noDictionary && ((cmf << 8) | flg) % 31 == 0;
}

// Colour space types of a V4/V5 bitmap header.
bool IsColourSpaceType(uint32_t type) {
  return type == 0 || type == 0x73524742 /* sRGB */ || type == 0x57696E20 /* Win  */ ||
         type == 0x4C494E4B /* LINK */ || type == 0x4D424544 /* MBED */;
}
}  // namespace

PayloadInspector::PayloadInspector(const std::u16string& typeKey, int64_t fileSize,
                                   PayloadRegion region, const uint8_t* prefix, size_t prefixSize,
                                   const uint8_t* tail) {
  if (typeKey == u"bmp") kind_ = Kind::Bmp;
  if (typeKey == u"jpg") kind_ = Kind::Jpeg;
  if (typeKey == u"png") kind_ = Kind::Png;
  regionLength_ = std::max<int64_t>(0, fileSize - region.start - region.keptTail);
  fromFileStart_ = region.start == 0;
  lead_.reserve(kLeadBytes);
  const size_t start = static_cast<size_t>(std::max(0, region.start));
  if (kind_ == Kind::Bmp && prefixSize >= kBmpHeaderSize && start == kBmpHeaderSize) {
    std::memcpy(bmpHeader_.data(), prefix, kBmpHeaderSize);
    haveBmpHeader_ = true;
  }
  if (kind_ == Kind::Jpeg && tail != nullptr && region.keptTail == 2) {
    tailIsEndMarker_ = tail[0] == 0xFF && tail[1] == 0xD9;
  }
  if (kind_ == Kind::Png && start >= 8 && prefixSize >= start) {
    chunkLength_ = Be32(prefix + start - 8);
    haveChunkLength_ = chunkLength_ <= 0x7FFFFFFFu;
    crc_ = Crc32Update(0, kPngDataType, sizeof kPngDataType);
  }
}

void PayloadInspector::Feed(const uint8_t* data, size_t size) {
  const size_t n = std::min(size, kExaminedBytes - examined_);
  if (n == 0) return;
  if (lead_.size() < kLeadBytes) {
    lead_.insert(lead_.end(), data, data + std::min(n, kLeadBytes - lead_.size()));
  }
  if (kind_ == Kind::Bmp) {
    for (size_t i = 0; i < n; ++i) ++histogram_[data[i]];
  } else if (kind_ == Kind::Jpeg && !fromFileStart_) {
    FeedJpeg(data, n);
  } else if (kind_ == Kind::Png && !fromFileStart_) {
    FeedPng(data, n);
  }
  examined_ += n;
}

// Entropy-coded data holds FF only as FF 00 (a stuffed byte), FF D0-D7
// (restart markers), FF FF (fill) or in front of a real marker (C0-FE), whose
// segment is skipped; random bytes break this about every 340 bytes.
void PayloadInspector::FeedJpeg(const uint8_t* data, size_t size) {
  size_t i = 0;
  while (i < size && jpeg_ != JpegState::Done) {
    switch (jpeg_) {
      case JpegState::Entropy: {
        const void* ff = std::memchr(data + i, 0xFF, size - i);
        const size_t end = ff ? static_cast<size_t>(static_cast<const uint8_t*>(ff) - data) : size;
        entropyBytes_ += end - i;
        i = end;
        if (ff) {
          jpeg_ = JpegState::AfterFf;
          ++i;
        }
        break;
      }
      case JpegState::AfterFf: {
        const uint8_t b = data[i++];
        if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
          entropyBytes_ += 2;
          jpeg_ = JpegState::Entropy;
        } else if (b != 0xFF) {
          JpegMarker(b);
        }
        break;
      }
      case JpegState::Header:
        if (data[i++] == 0xFF) {
          jpeg_ = JpegState::HeaderFf;
        } else {
          structureBroken_ = true;
          jpeg_ = JpegState::Done;
        }
        break;
      case JpegState::HeaderFf: {
        const uint8_t b = data[i++];
        if (b != 0xFF) JpegMarker(b);
        break;
      }
      case JpegState::LengthHigh:
        lengthHigh_ = data[i++];
        jpeg_ = JpegState::LengthLow;
        break;
      case JpegState::LengthLow: {
        const uint32_t length = (static_cast<uint32_t>(lengthHigh_) << 8) | data[i++];
        if (length < 2) {
          structureBroken_ = true;
          jpeg_ = JpegState::Done;
        } else if (static_cast<int64_t>(examined_ + i) + length - 2 > regionLength_) {
          // A real segment ends before the end-of-image marker in the kept tail.
          structureBroken_ = true;
          jpeg_ = JpegState::Done;
        } else {
          skipLeft_ = length - 2;
          jpeg_ = JpegState::Skip;
        }
        break;
      }
      case JpegState::Skip: {
        const size_t take = std::min<size_t>(skipLeft_, size - i);
        i += take;
        skipLeft_ -= static_cast<uint32_t>(take);
        break;
      }
      case JpegState::AfterEnd:
      case JpegState::AfterEndFf: {
        const uint8_t b = data[i++];
        if (jpeg_ == JpegState::AfterEnd && b == 0xFF) {
          jpeg_ = JpegState::AfterEndFf;
        } else if (jpeg_ == JpegState::AfterEndFf && b == 0xD8) {
          jpeg_ = JpegState::Header;  // a second picture follows (a multi-picture file)
        } else {
          // Bytes after an end marker that start no picture: a real file ends
          // with its own marker in the kept tail, so an earlier one is noise
          // unless the file ends otherwise (trailing data we cannot judge).
          structureBroken_ = tailIsEndMarker_;
          jpeg_ = JpegState::Done;
        }
        break;
      }
      case JpegState::Done:
        break;
    }
    if (jpeg_ == JpegState::Skip && skipLeft_ == 0) {
      jpeg_ = segmentIsScan_ ? JpegState::Entropy : JpegState::Header;
    }
  }
}

void PayloadInspector::JpegMarker(uint8_t marker) {
  if (marker == 0xD9) {
    jpeg_ = JpegState::AfterEnd;
  } else if (marker >= 0xC0 && marker != 0xD8 && !(marker >= 0xD0 && marker <= 0xD7)) {
    segmentIsScan_ = marker == 0xDA;
    jpeg_ = JpegState::LengthHigh;
  } else {
    // FF 01-BF anywhere, a start-of-image inside a picture, or a restart
    // marker between segments.
    structureBroken_ = true;
    jpeg_ = JpegState::Done;
  }
}

void PayloadInspector::FeedPng(const uint8_t* data, size_t size) {
  const uint64_t crcAt = chunkLength_;
  if (!haveChunkLength_ || crcAt + 4 > kExaminedBytes) return;
  const uint64_t position = examined_;
  if (position < crcAt) {
    crc_ = Crc32Update(crc_, data, static_cast<size_t>(std::min<uint64_t>(size, crcAt - position)));
  }
  const uint64_t end = std::min<uint64_t>(position + size, crcAt + 4);
  for (uint64_t at = std::max(position, crcAt); at < end; ++at) {
    storedCrc_[storedCrcBytes_++] = data[at - position];
  }
}

PayloadLook PayloadInspector::Verdict() const {
  if (regionLength_ == 0) return PayloadLook::Unknown;
  switch (kind_) {
    case Kind::Jpeg:
      return JpegVerdict();
    case Kind::Png:
      return PngVerdict();
    case Kind::Bmp:
      return BmpVerdict();
    case Kind::Other:
      break;
  }
  return PayloadLook::Unknown;
}

PayloadLook PayloadInspector::JpegVerdict() const {
  if (fromFileStart_) {
    if (lead_.size() < sizeof kJpegStart) return PayloadLook::Unknown;
    return std::equal(std::begin(kJpegStart), std::end(kJpegStart), lead_.begin())
               ? PayloadLook::Plain
               : PayloadLook::Scrambled;
  }
  if (structureBroken_) return PayloadLook::Scrambled;
  // Random bytes go this far without a forbidden pair about once in 160,000.
  return entropyBytes_ >= kLeastStatisticalBytes ? PayloadLook::Plain : PayloadLook::Unknown;
}

PayloadLook PayloadInspector::PngVerdict() const {
  if (fromFileStart_) {
    if (lead_.size() < sizeof kPngSignature) return PayloadLook::Unknown;
    return std::equal(std::begin(kPngSignature), std::end(kPngSignature), lead_.begin())
               ? PayloadLook::Plain
               : PayloadLook::Scrambled;
  }
  if (!haveChunkLength_) return PayloadLook::Unknown;
  // The first IDAT chunk starts the zlib stream.
  if (chunkLength_ >= 2 && lead_.size() >= 2 && !IsZlibHeader(lead_[0], lead_[1])) {
    return PayloadLook::Scrambled;
  }
  const uint64_t chunkEnd = static_cast<uint64_t>(chunkLength_) + 4;
  if (chunkEnd > static_cast<uint64_t>(regionLength_) || chunkEnd > kExaminedBytes ||
      storedCrcBytes_ < 4) {
    return PayloadLook::Unknown;
  }
  return Be32(storedCrc_) == crc_ ? PayloadLook::Plain : PayloadLook::Scrambled;
}

int PayloadInspector::BmpStructure() const {
  const uint8_t* h = bmpHeader_.data();
  const uint32_t offBits = Le32(h + 10);
  const uint32_t headerSize = Le32(h + 14);
  const uint32_t bitCount = h[28] | (h[29] << 8);
  const uint32_t compression = Le32(h + 30);
  const uint32_t coloursUsed = Le32(h + 46);
  if (headerSize < 40) return 0;
  const size_t available = std::min<size_t>(lead_.size(), static_cast<size_t>(regionLength_));
  // Region bytes at a file offset, when they were seen.
  auto at = [&](uint64_t fileOffset, uint64_t size) -> const uint8_t* {
    if (fileOffset < kBmpHeaderSize || fileOffset - kBmpHeaderSize + size > available) return nullptr;
    return lead_.data() + (fileOffset - kBmpHeaderSize);
  };
  bool tested = false;
  bool holds = true;
  if (headerSize == 108 || headerSize == 124) {
    if (const uint8_t* p = at(14 + 56, 4)) {
      tested = true;
      holds = holds && IsColourSpaceType(Le32(p));
    }
    const uint8_t* reserved = headerSize == 124 ? at(14 + 120, 4) : nullptr;
    if (reserved) holds = holds && Le32(reserved) == 0;
  }
  if ((compression == 3 || compression == 6) && (bitCount == 16 || bitCount == 32)) {
    if (const uint8_t* p = at(kBmpHeaderSize, 12)) {
      tested = true;
      const uint32_t r = Le32(p), g = Le32(p + 4), b = Le32(p + 8);
      holds = holds && IsBitRun(r) && IsBitRun(g) && IsBitRun(b) && (r & g) == 0 && (r & b) == 0 &&
              (g & b) == 0;
    }
  }
  if (bitCount >= 1 && bitCount <= 8) {
    const uint32_t most = 1u << bitCount;
    const uint32_t entries = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
    const uint64_t paletteStart = 14 + static_cast<uint64_t>(headerSize);
    const uint8_t* palette = at(paletteStart, 4ull * entries);
    if (palette && entries >= 2 && paletteStart + 4ull * entries <= offBits) {
      tested = true;
      for (uint32_t i = 0; i < entries; ++i) holds = holds && palette[4 * i + 3] == 0;
    }
  }
  return tested ? (holds ? 1 : -1) : 0;
}

PayloadLook PayloadInspector::BmpVerdict() const {
  if (!haveBmpHeader_) return PayloadLook::Unknown;
  const uint32_t compression = Le32(bmpHeader_.data() + 30);
  if (compression == 4 || compression == 5) return PayloadLook::Unknown;  // a JPEG or PNG inside
  if (BmpStructure() == 1) return PayloadLook::Plain;
  if (regionLength_ < kLeastStatisticalBytes || examined_ == 0) return PayloadLook::Unknown;
  const double expected = static_cast<double>(examined_) / 256.0;
  double chiSquare = 0;
  for (const uint32_t count : histogram_) {
    const double d = count - expected;
    chiSquare += d * d / expected;
  }
  if (chiSquare >= kUniformLow && chiSquare <= kUniformHigh) return PayloadLook::Scrambled;
  if (chiSquare < kUniformLow || chiSquare > kSurelyNotUniform) return PayloadLook::Plain;
  return PayloadLook::Unknown;
}

PayloadLook InspectPayload(const uint8_t* image, int64_t size, const std::u16string& typeKey,
                           PayloadRegion region) {
  const int64_t length = size - region.start - region.keptTail;
  if (length < 0) return PayloadLook::Unknown;
  PayloadInspector inspector(typeKey, size, region, image, static_cast<size_t>(region.start),
                             image + size - region.keptTail);
  inspector.Feed(image + region.start, static_cast<size_t>(length));
  return inspector.Verdict();
}
