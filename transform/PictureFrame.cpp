#include "transform/PictureFrame.h"

#include <algorithm>

#include "platform/runtime/FileReplacement.h"

void ReadPictureFrame(SourceFile& source, const PictureKind* kind, PictureFrame& frame) {
  frame.size = source.Size();
  const size_t headSize = static_cast<size_t>(std::min<int64_t>(frame.size, kRegionHeadSize));
  source.ReadAt(0, frame.head, headSize);
  frame.region = kind != nullptr ? kind->findRegion(frame.head, static_cast<int64_t>(headSize)) : PayloadRegion{};
  if (frame.PayloadLength() < 0) return;
  source.ReadAt(frame.size - frame.region.keptTail, frame.tail, static_cast<size_t>(frame.region.keptTail));
}
