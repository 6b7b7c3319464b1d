#pragma once
// Tells from a picture's payload whether it looks like a plain picture or like
// scrambled bytes (an encrypted payload, or what a wrong password gives). The
// file format carries no marker, so the pictures' own structure is all there
// is to go by:
//   JPEG  region from byte 0: the start-of-image marker; region after the scan
//         header: entropy-coded data never holds FF followed by 01-BF.
//   PNG   region from byte 0: the signature; region after "IDAT": the zlib
//         header and the chunk's CRC-32.
//   BMP   the rest of a larger header, bit masks and palette reserved bytes;
//         otherwise the byte distribution (pixel data is far from uniform).
// Only the first kExaminedBytes of a region are looked at, so the cost does
// not grow with the picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transform/PictureTransform.h"

enum class PayloadLook { Plain, Scrambled, Unknown };

// Fed a payload region piece by piece (in file order, any piece sizes), then
// asked for its verdict.
class PayloadInspector {
 public:
  static constexpr size_t kExaminedBytes = 1 << 20;
  // Statistical tests need this much of a region to say anything.
  static constexpr int64_t kLeastStatisticalBytes = 4096;

  // prefix: the prefixSize bytes before the region (the region's start of
  // them), which the transformation never changes. tail: the region.keptTail
  // bytes after it (may be null when unknown).
  PayloadInspector(const std::u16string& typeKey, int64_t fileSize, PayloadRegion region,
                   const uint8_t* prefix, size_t prefixSize, const uint8_t* tail);

  void Feed(const uint8_t* data, size_t size);
  PayloadLook Verdict() const;

 private:
  enum class Kind { Other, Bmp, Jpeg, Png };
  enum class JpegState { Entropy, AfterFf, Header, HeaderFf, LengthHigh, LengthLow, Skip, AfterEnd,
                         AfterEndFf, Done };

  void FeedJpeg(const uint8_t* data, size_t size);
  void JpegMarker(uint8_t marker);
  void FeedPng(const uint8_t* data, size_t size);
  PayloadLook JpegVerdict() const;
  PayloadLook PngVerdict() const;
  PayloadLook BmpVerdict() const;
  int BmpStructure() const;  // 1 holds, 0 none to test, -1 broken

  Kind kind_ = Kind::Other;
  int64_t regionLength_ = 0;
  bool fromFileStart_ = false;
  size_t examined_ = 0;
  std::vector<uint8_t> lead_;  // the region's first bytes, for the structure tests

  // BMP
  std::array<uint8_t, 54> bmpHeader_{};
  bool haveBmpHeader_ = false;
  std::array<uint32_t, 256> histogram_{};

  // JPEG, region after the scan header
  JpegState jpeg_ = JpegState::Entropy;
  bool segmentIsScan_ = false;
  uint32_t skipLeft_ = 0;
  uint8_t lengthHigh_ = 0;
  bool tailIsEndMarker_ = false;
  bool structureBroken_ = false;
  size_t entropyBytes_ = 0;

  // PNG, region after "IDAT"
  bool haveChunkLength_ = false;
  uint32_t chunkLength_ = 0;
  uint32_t crc_ = 0;
  uint8_t storedCrc_[4] = {};
  uint32_t storedCrcBytes_ = 0;
};

// The verdict on the region of a whole picture held in memory.
PayloadLook InspectPayload(const uint8_t* image, int64_t size, const std::u16string& typeKey,
                           PayloadRegion region);
