#pragma once
// One picture's transformation with progress and a cancel request. The
// transformation underneath works on the whole file at once, so the file's
// bytes are reported when it is done and a cancel is seen before it starts;
// a transformation in pieces reports and checks here, piece by piece.
#include <cstdint>
#include <functional>
#include <string>

#include "transform/Suspicion.h"

struct PieceProgress {
  // The bytes of this file done so far.
  std::function<void(int64_t bytesDone)> advanced;
  // Asked between pieces; true leaves the file as it was.
  std::function<bool()> cancelRequested;
  // Whether to write a result the payload check finds suspicious.
  SuspicionAnswer writeSuspicious;
};

// False when the file was left as it was: a cancel, or no to a suspicious
// result. Failures surface as the transformation's exceptions.
bool TransformPictureWithProgress(const std::u16string& path, bool encrypt, const std::u16string& password,
                                  int64_t fileSize, const PieceProgress& progress);
