#include "transform/ViewedPicture.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <random>
#include <new>

#include "crypto/CipherContextLock.h"
#include "crypto/CipherStream.h"
#include "crypto/KeyDerivation.h"
#include "platform/runtime/SecureZero.h"
#include "platform/runtime/ScopeExit.h"
#include "platform/runtime/WholeFileRead.h"
#include "text/UserTexts.h"
#include "transform/ExifThumbnail.h"
#include "transform/PayloadCheck.h"
#include "transform/PictureKey.h"
#include "transform/PictureKinds.h"
#include "transform/PictureTransform.h"

ViewKey::ViewKey(const std::u16string& password) {
  std::lock_guard<std::mutex> contexts(CipherContextLock());
  std::string keyText;
  ScopeExit wipe([&keyText]() noexcept { SecureWipe(keyText); });
  DerivePictureKeyText(password, keyText);
  text_ = LockedBuffer(keyText.size());
  std::memcpy(text_.Data(), keyText.data(), keyText.size());
  // The salt keeps the digest from matching any other process's.
  static const std::string salt = [] {
    std::random_device random;
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += std::to_string(random());
    return bytes;
  }();
  std::string salted = salt + keyText;
  ScopeExit wipeSalted([&salted]() noexcept { SecureWipe(salted); });
  verifier_ = Md5HexOfBytes(salted);
}

bool ViewKey::SamePasswordAs(const ViewKey& other) const { return verifier_ == other.verifier_; }

std::string_view ViewKey::Text() const {
  return {reinterpret_cast<const char*>(text_.Data()), text_.Size()};
}

void ViewKey::Forget() {
  std::lock_guard<std::mutex> contexts(CipherContextLock());
  text_.Release();
}

namespace {
ViewedPicture Problem(ViewedContent content, const std::u16string& problem) {
  ViewedPicture picture;
  picture.content = content;
  picture.problem = problem;
  return picture;
}

ViewedPicture Open(const std::u16string& path, const ViewKey& key, int64_t sizeLimit) {
  const std::u16string problem = CheckPictureFile(path);
  if (!problem.empty()) return Problem(ViewedContent::Unreadable, problem);
  const std::u16string typeKey = TypeKeyOf(path);
  ViewedPicture picture;
  picture.bytes = ReadWholeFile(path, sizeLimit);
  uint8_t* image = picture.bytes.Data();
  const int64_t size = static_cast<int64_t>(picture.bytes.Size());
  const PayloadRegion region = FindPayloadRegion(image, size, typeKey);
  const int64_t length = size - region.start - region.keptTail;
  if (length < 0) {
    return Problem(ViewedContent::Unreadable, Say<Text::ViewTooShort>(path));
  }
  if (InspectPayload(image, size, typeKey, region) == PayloadLook::Plain) {
    picture.content = ViewedContent::Plain;
    return picture;
  }
  {
    std::lock_guard<std::mutex> contexts(CipherContextLock());
    const std::string_view keyText = key.Text();
    if (keyText.empty()) {
      picture.bytes.Release();
      return Problem(ViewedContent::Unreadable, u"");
    }
    CipherStream cipher(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size(), false);
    cipher.Run(image + region.start, static_cast<size_t>(length));
  }
  if (InspectPayload(image, size, typeKey, region) == PayloadLook::Scrambled) {
    // What another password gives is no one's picture: gone at once.
    picture.bytes.Release();
    picture.content = ViewedContent::WrongPassword;
    return picture;
  }
  picture.content = ViewedContent::Decrypted;
  return picture;
}
}  // namespace

ViewedPicture OpenViewedPicture(const std::u16string& path, const ViewKey& key, int64_t sizeLimit) {
  try {
    return Open(path, key, sizeLimit);
  } catch (const EFileTooLarge& error) {
    return Problem(ViewedContent::TooLarge, error.Message());
  } catch (const std::bad_alloc&) {
    return Problem(ViewedContent::TooLarge, std::u16string(Words(Text::ViewTooLarge)));
  } catch (const Exception& error) {
    return Problem(ViewedContent::Unreadable, error.Message());
  }
}

namespace {
std::optional<ViewedThumbnail> ThumbnailIn(const LockedBuffer& bytes, ViewedContent content, size_t key) {
  const std::optional<ExifThumbnailPlace> place = FindExifThumbnail(bytes.Data(), bytes.Size());
  if (!place) return std::nullopt;
  ViewedThumbnail thumbnail;
  thumbnail.content = content;
  thumbnail.key = key;
  thumbnail.orientation = place->orientation;
  thumbnail.jpeg = LockedBuffer(place->length);
  std::memcpy(thumbnail.jpeg.Data(), bytes.Data() + place->offset, place->length);
  return thumbnail;
}

std::optional<ViewedThumbnail> OpenThumbnail(const std::u16string& path, const std::vector<const ViewKey*>& keys) {
  const std::u16string typeKey = TypeKeyOf(path);
  const PictureKind* kind = FindPictureKindByTypeKey(typeKey);
  if (kind == nullptr || kind->format != PictureFormat::Jpeg || !CheckPictureFile(path).empty()) return std::nullopt;
  int64_t fileSize = 0;
  const LockedBuffer start = ReadFileStart(path, kExifThumbnailSearchBytes, fileSize);
  const PayloadRegion region = FindPayloadRegion(start.Data(), static_cast<int64_t>(start.Size()), typeKey);
  if (region.start != 0) return std::nullopt;
  if (auto plain = ThumbnailIn(start, ViewedContent::Plain, 0)) return plain;
  // Whole blocks within the payload decrypt to what the whole file's
  // decryption gives there: CBC needs no more than the block before.
  const int64_t payloadEnd = fileSize - region.keptTail;
  if (payloadEnd <= 0) return std::nullopt;
  const size_t deciphered =
      std::min<size_t>(start.Size(), static_cast<size_t>(payloadEnd)) / CipherStream::kBlockSize * CipherStream::kBlockSize;
  LockedBuffer bytes(deciphered);
  for (size_t i = 0; i < keys.size(); ++i) {
    std::memcpy(bytes.Data(), start.Data(), deciphered);
    {
      std::lock_guard<std::mutex> contexts(CipherContextLock());
      const std::string_view keyText = keys[i]->Text();
      if (keyText.empty()) continue;
      CipherStream cipher(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size(), false);
      cipher.Run(bytes.Data(), deciphered);
    }
    if (auto decrypted = ThumbnailIn(bytes, ViewedContent::Decrypted, i)) return decrypted;
  }
  return std::nullopt;
}
}  // namespace

std::optional<ViewedThumbnail> OpenViewedThumbnail(const std::u16string& path,
                                                   const std::vector<const ViewKey*>& keys) {
  // Any trouble is the whole picture's to say.
  try {
    return OpenThumbnail(path, keys);
  } catch (...) {
    return std::nullopt;
  }
}
