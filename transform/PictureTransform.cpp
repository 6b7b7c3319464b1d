#include "transform/PictureTransform.h"

#include "crypto/SecureZero.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/FileImage.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/ScopeExit.h"
#include "transform/PictureErrors.h"

bool IsEncryptMode(const std::u16string& modeDigit) { return modeDigit == u"0"; }

std::u16string CheckPictureFile(const std::u16string& path) {
  if (!FileExists(path)) return kFileMissingMessage;
  if (IsUnsupportedType(TypeKeyOf(path))) return kUnsupportedTypeMessage;
  return {};
}

void TransformPicture(const std::u16string& path, const std::u16string& modeDigit,
                      const std::u16string& password) {
  TransformPicture(path, IsEncryptMode(modeDigit), password);
}

void TransformPicture(const std::u16string& path, bool encrypt, const std::u16string& password) {
  std::string keyText;
  ScopeExit wipe([&keyText]() noexcept { SecureWipe(keyText); });
  DeriveKeyText(password, 3, true, keyText);

  FileImage image(path, kMaxPictureSize);
  const PayloadRegion region = FindPayloadRegion(image.Memory(), image.Size(), TypeKeyOf(path));
  const int64_t length = image.Size() - region.start - region.keptTail;
  if (length < 0) {
    throw EInvalidPicture(u"The file \"" + path +
                          u"\" is too short to be a picture of its type. It was left unchanged.");
  }
  CipherBuffer(image.Memory() + region.start, static_cast<uint32_t>(length), keyText, encrypt);
  image.SaveInPlace();
}
