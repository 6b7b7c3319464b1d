#pragma once
// What the payload rules read of a picture file before its payload: the head
// its region is found in and the tail left as it is. Read alike by the
// transformation and by the look before the password.
#include <cstdint>

#include "transform/PictureKinds.h"

class SourceFile;

struct PictureFrame {
  int64_t size = 0;
  PayloadRegion region;
  uint8_t head[kRegionHeadSize];
  uint8_t tail[kMaxKeptTail];

  // Negative when the file is too short for its region; the tail is then
  // not read.
  int64_t PayloadLength() const { return size - region.start - region.keptTail; }
};

// kind: null for a type of no kind, whose whole file is the payload.
// Failures to read surface as the source's exceptions.
void ReadPictureFrame(SourceFile& source, const PictureKind* kind, PictureFrame& frame);
