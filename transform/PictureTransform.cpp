#include "transform/PictureTransform.h"

#include "crypto/SecureZero.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/FileImage.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/ScopeExit.h"
#include "transform/PictureErrors.h"
#include "transform/TransformGuard.h"

bool IsEncryptMode(const std::u16string& modeDigit) { return modeDigit == u"0"; }

std::u16string CheckPictureFile(const std::u16string& path) {
  if (!FileExists(path)) return kFileMissingMessage;
  if (IsUnsupportedType(TypeKeyOf(path))) return kUnsupportedTypeMessage;
  return {};
}

bool TransformPicture(const std::u16string& path, const std::u16string& modeDigit,
                      const std::u16string& password, const SuspicionAnswer& answer) {
  return TransformPicture(path, IsEncryptMode(modeDigit), password, answer);
}

bool TransformPicture(const std::u16string& path, bool encrypt, const std::u16string& password,
                      const SuspicionAnswer& answer) {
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
  uint8_t* payload = image.Memory() + region.start;
  TransformGuard guard(encrypt, TypeKeyOf(path), image.Size(), region, image.Memory(),
                       payload + length);
  guard.OnInput(payload, static_cast<size_t>(length));
  CipherBuffer(payload, static_cast<uint32_t>(length), keyText, encrypt);
  guard.OnOutput(payload, static_cast<size_t>(length));
  if (!guard.Approve(keyText, answer)) return false;
  image.SaveInPlace();
  return true;
}
