#include "transform/PictureTransform.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "crypto/CipherStream.h"
#include "crypto/SecureZero.h"
#include "crypto/TextEntryPoints.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/ScopeExit.h"
#include "transform/PictureErrors.h"
#include "transform/PieceObserver.h"
#include "transform/PiecePipeline.h"
#include "transform/TransformGuard.h"

bool IsEncryptMode(const std::u16string& modeDigit) { return modeDigit == u"0"; }

std::u16string CheckPictureFile(const std::u16string& path) {
  if (!FileExists(path)) return kFileMissingMessage;
  if (IsUnsupportedType(TypeKeyOf(path))) return kUnsupportedTypeMessage;
  return {};
}

std::u16string CheckListedPictureFile(const std::u16string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::path(path), error)) return kFolderMessage;
  return CheckPictureFile(path);
}

bool TransformPicture(const std::u16string& path, bool encrypt, const std::u16string& password,
                      const TransformOptions& options) {
  std::string keyText;
  ScopeExit wipe([&keyText]() noexcept { SecureWipe(keyText); });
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
    throw EInvalidPicture(u"文件“" + path + u"”太短，不是这种类型的图片，未作改动。");
  }
  uint8_t tail[kMaxKeptTail];
  source.ReadAt(size - region.keptTail, tail, static_cast<size_t>(region.keptTail));
  // The region starts within the head: its rules look no further.
  TransformGuard guard(encrypt, typeKey, size, region, head, tail);
  PieceObserver* const observer = options.observer;
  if (observer != nullptr) observer->Begin(head, headSize, size, region);

  ReplacementFile replacement(source);
  auto cancelled = [&] {
    if (options.cancel != nullptr && options.cancel->load()) {
      throw ETransformCancelled(u"The change of file \"" + path + u"\" was cancelled. It was left unchanged.");
    }
  };
  {
    // The key text is ASCII (hexadecimal digits): its own ANSI bytes.
    CipherStream cipher(reinterpret_cast<const uint8_t*>(keyText.data()), keyText.size(), encrypt);
    int64_t done = 0;
    StreamFile(source, replacement, region.start, length, CipherStream::kBlockSize,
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
  cancelled();
  if (!guard.Approve(keyText, options.answer)) return false;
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
