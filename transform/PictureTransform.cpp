#include "transform/PictureTransform.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "crypto/CipherBuffer.h"
#include "crypto/KeyDerivation.h"
#include "crypto/SecureZero.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/FileImage.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/PathText.h"
#include "transform/PictureErrors.h"
#include "transform/PictureTypes.h"
#include "transform/TransformGuard.h"

namespace {
// A baseline JPEG start-of-scan header ends with spectral selection 0..63 and
// successive approximation 0; encoders put it within this window.
constexpr int64_t kJpegFirstPosition = 609;
constexpr int64_t kJpegLastPosition = 709;
constexpr uint8_t kJpegScanTag[] = {0x00, 0x3F, 0x00};
constexpr int32_t kJpegKeptTail = 2;  // the end-of-image marker

// The first chunk's data follows its type; the PNG signature is 8 bytes.
constexpr int64_t kPngFirstPosition = 8;
constexpr int64_t kPngLastPosition = 1031;
constexpr uint8_t kPngDataTag[] = {'I', 'D', 'A', 'T'};
constexpr int32_t kPngKeptTail = 12;  // the IEND chunk

constexpr int32_t kBmpHeaderSize = 54;  // file header and information header

// Start of the byte after the first tag in [first, last]; positions whose tag
// would run past the end of the image do not match.
template <size_t N>
int32_t FindAfterTag(const uint8_t* image, int64_t size, int64_t first, int64_t last,
                     const uint8_t (&tag)[N]) {
  const int64_t end = std::min(last, size - static_cast<int64_t>(N));
  for (int64_t p = first; p <= end; ++p) {
    if (std::memcmp(image + p, tag, N) == 0) return static_cast<int32_t>(p + N);
  }
  return 0;
}

// Wipes the derived key text when the transformation ends, however it ends.
template <typename Text>
class KeyTextWipe {
 public:
  explicit KeyTextWipe(Text& text) : text_(text) {}
  ~KeyTextWipe() { SecureZero(text_.data(), text_.size() * sizeof(text_[0])); }
  KeyTextWipe(const KeyTextWipe&) = delete;
  KeyTextWipe& operator=(const KeyTextWipe&) = delete;

 private:
  Text& text_;
};
}  // namespace

bool IsEncryptMode(const std::u16string& modeDigit) { return modeDigit == u"0"; }

std::u16string TypeKeyOf(const std::u16string& path) {
  const std::u16string extension = AsciiLowerCase(ExtractFileExt(path));
  return extension.empty() ? extension : extension.substr(1);
}

bool IsUnsupportedType(const std::u16string& typeKey) {
  for (const std::u16string_view type : PictureTypes) {
    if (typeKey == AsciiLowerCase(std::u16string(type))) return false;
  }
  return true;
}

std::u16string CheckPictureFile(const std::u16string& path) {
  if (!FileExists(path)) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path), error) ? kFolderMessage : kFileMissingMessage;
  }
  if (IsUnsupportedType(TypeKeyOf(path))) return kUnsupportedTypeMessage;
  return {};
}

PayloadRegion FindPayloadRegion(const uint8_t* image, int64_t size, const std::u16string& typeKey) {
  PayloadRegion region;
  if (typeKey == u"bmp") {
    region.start = kBmpHeaderSize;
  } else if (typeKey == u"jpg") {
    region.start = FindAfterTag(image, size, kJpegFirstPosition, kJpegLastPosition, kJpegScanTag);
    region.keptTail = kJpegKeptTail;
  } else if (typeKey == u"png") {
    region.start = FindAfterTag(image, size, kPngFirstPosition, kPngLastPosition, kPngDataTag);
    region.keptTail = kPngKeptTail;
  }
  return region;
}

bool TransformPicture(const std::u16string& path, const std::u16string& modeDigit,
                      const std::u16string& password, const SuspicionAnswer& answer) {
  const bool encrypt = IsEncryptMode(modeDigit);
  std::string keyText;
  KeyTextWipe wipe(keyText);
  DeriveKeyText(password, 3, true, keyText);

  FileImage image(path, kMaxPictureSize);
  const PayloadRegion region = FindPayloadRegion(image.Memory(), image.Size(), TypeKeyOf(path));
  const int64_t length = image.Size() - region.start - region.keptTail;
  if (length < 0) {
    throw EInvalidPicture(u"文件“" + path + u"”太短，不是这种类型的图片，未作改动。");
  }
  uint8_t* payload = image.Memory() + region.start;
  TransformGuard guard(encrypt, TypeKeyOf(path), image.Size(), region, image.Memory(),
                       payload + length);
  guard.OnInput(payload, static_cast<size_t>(length));
  std::u16string wideKey = AnsiToWide(keyText);
  KeyTextWipe wideWipe(wideKey);
  CipherBuffer(payload, static_cast<uint32_t>(length), wideKey, encrypt);
  guard.OnOutput(payload, static_cast<size_t>(length));
  if (!guard.Approve(wideKey, answer)) return false;
  image.SaveInPlace();
  return true;
}
