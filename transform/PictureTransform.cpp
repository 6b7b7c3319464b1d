#include "transform/PictureTransform.h"

#include <algorithm>
#include <cstring>

#include "crypto/CipherStream.h"
#include "crypto/KeyDerivation.h"
#include "crypto/SecureZero.h"
#include "platform/runtime/AnsiText.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/PathText.h"
#include "transform/PictureErrors.h"
#include "transform/PictureTypes.h"
#include "transform/PieceObserver.h"
#include "transform/PiecePipeline.h"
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
constexpr int32_t kMaxKeptTail = kPngKeptTail;

// Four cipher pieces per buffer: large requests, few hand-overs.
constexpr size_t kStreamPieceSize = 4 * size_t{CipherStream::kPieceSize};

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
  if (!FileExists(path)) return kFileMissingMessage;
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

bool TransformPicture(const std::u16string& path, bool encrypt, const std::u16string& password,
                      const TransformOptions& options) {
  std::string keyText;
  KeyTextWipe wipe(keyText);
  DeriveKeyText(password, 3, true, keyText);

  SourceFile source(path);
  const int64_t size = source.Size();
  uint8_t head[kRegionHeadSize];
  const size_t headSize = static_cast<size_t>(std::min<int64_t>(size, kRegionHeadSize));
  source.ReadAt(0, head, headSize);
  const std::u16string typeKey = TypeKeyOf(path);
  const PayloadRegion region = FindPayloadRegion(head, static_cast<int64_t>(headSize), typeKey);
  const int64_t length = size - region.start - region.keptTail;
  if (length < 0) {
    throw EInvalidPicture(u"The file \"" + path +
                          u"\" is too short to be a picture of its type. It was left unchanged.");
  }
  uint8_t tail[kMaxKeptTail];
  source.ReadAt(size - region.keptTail, tail, static_cast<size_t>(region.keptTail));
  // The region starts within the head: its rules look no further.
  TransformGuard guard(encrypt, typeKey, size, region, head, tail);
  PieceObserver* const observer = options.observer;
  if (observer != nullptr) observer->Begin(head, headSize, size, region);

  ReplacementFile replacement(source);
  replacement.Write(head, static_cast<size_t>(region.start));
  auto cancelled = [&] {
    if (options.cancel != nullptr && options.cancel->load()) {
      throw ETransformCancelled(u"The change of file \"" + path + u"\" was cancelled. It was left unchanged.");
    }
  };
  {
    // The key text is ASCII (hexadecimal digits): its own ANSI bytes.
    CipherStream cipher(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size(), encrypt);
    int64_t done = 0;
    StreamPieces(source, replacement, region.start, length, kStreamPieceSize,
                 [&](int64_t offset, uint8_t* data, size_t count) {
                   cancelled();
                   guard.OnInput(data, count);
                   if (observer != nullptr) observer->BeforeCipher(offset, data, count);
                   cipher.Run(data, count);
                   guard.OnOutput(data, count);
                   if (observer != nullptr) observer->AfterCipher(offset, data, count);
                   done += static_cast<int64_t>(count);
                   if (options.progress) options.progress(done, length);
                 });
  }
  replacement.Write(tail, static_cast<size_t>(region.keptTail));
  cancelled();
  std::u16string wideKey = AnsiToWide(keyText);
  KeyTextWipe wideWipe(wideKey);
  if (!guard.Approve(wideKey, options.answer)) return false;
  if (observer != nullptr && !observer->BeforeSwap()) return false;
  replacement.Commit();
  return true;
}

bool TransformPicture(const std::u16string& path, const std::u16string& modeDigit,
                      const std::u16string& password, const SuspicionAnswer& answer) {
  TransformOptions options;
  options.answer = answer;
  return TransformPicture(path, IsEncryptMode(modeDigit), password, options);
}
