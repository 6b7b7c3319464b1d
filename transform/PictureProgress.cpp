#include "transform/PictureProgress.h"

#include "transform/PictureTransform.h"

bool TransformPictureWithProgress(const std::u16string& path, bool encrypt, const std::u16string& password,
                                  int64_t fileSize, const PieceProgress& progress) {
  if (progress.cancelRequested && progress.cancelRequested()) return false;
  if (!TransformPicture(path, encrypt ? u"0" : u"1", password, progress.writeSuspicious)) return false;
  if (progress.advanced) progress.advanced(fileSize);
  return true;
}
