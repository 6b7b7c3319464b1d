#include "transform/PictureProgress.h"

#include "transform/PictureErrors.h"
#include "transform/PictureTransform.h"
#include "transform/ProgressScale.h"

bool TransformPictureWithProgress(const std::u16string& path, bool encrypt, const std::u16string& password,
                                  int64_t fileSize, const PieceProgress& progress) {
  if (progress.cancel != nullptr && progress.cancel->load()) return false;
  TransformOptions options;
  options.cancel = progress.cancel;
  options.answer = progress.writeSuspicious;
  // The payload's pieces count towards the file's bytes; the header and
  // trailer come with the last one.
  if (progress.advanced) {
    options.progress = [&](int64_t done, int64_t total) {
      progress.advanced(total > 0 ? ScaleProgress(done, total, fileSize) : fileSize);
    };
  }
  try {
    if (!TransformPicture(path, encrypt, password, options)) return false;
  } catch (const ETransformCancelled&) {
    return false;
  }
  if (progress.advanced) progress.advanced(fileSize);
  return true;
}
