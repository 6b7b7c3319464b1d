#pragma once
// One picture's transformation with progress, a cancel flag and the answer
// to a suspicious result: the one place the batch meets the streamed
// transformation.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "transform/Suspicion.h"

struct PieceProgress {
  // The bytes of this file done so far, after each piece.
  std::function<void(int64_t bytesDone)> advanced;
  // Checked between pieces; once set, the file is left as it was.
  const std::atomic<bool>* cancel = nullptr;
  // Whether to write a result the payload check finds suspicious.
  SuspicionAnswer writeSuspicious;
};

// False when the file was left as it was: a cancel, or no to a suspicious
// result. Failures surface as the transformation's exceptions.
bool TransformPictureWithProgress(const std::u16string& path, bool encrypt, const std::u16string& password,
                                  int64_t fileSize, const PieceProgress& progress);
