#pragma once
// Encrypting and decrypting the payload of a BMP, JPEG or PNG file in place:
// the header and, for JPEG and PNG, a short trailer stay as they are, so the
// file keeps its name, length and type.
#include <cstdint>
#include <string>

#include "transform/PictureKinds.h"
#include "transform/Suspicion.h"

// Messages of the file checks, shown to the user as they stand.
inline constexpr char16_t kFileMissingMessage[] = u"文件不存在";
inline constexpr char16_t kUnsupportedTypeMessage[] = u"不支持该文件";

// The largest file that the 32-bit region counts can describe.
inline constexpr int64_t kMaxPictureSize = INT32_MAX;

// "0" encrypts; every other text, an empty one included, decrypts.
bool IsEncryptMode(const std::u16string& modeDigit);

// The message of the first failing check (existence, then type), or empty.
std::u16string CheckPictureFile(const std::u16string& path);

// Encrypts or decrypts the payload of the picture in place. The caller has
// checked the file and that the password is not empty. Before the file is
// replaced, an encryption that could not be decrypted again is refused with
// EPasswordCannotProtect, and a suspicious result (transform/TransformGuard.h)
// is written only when `answer` says so (an empty answer writes it). Returns
// false when the file was left as it was on that answer. Failures surface as
// exceptions (EFOpenError, EFCreateError, EWriteError, EInvalidPicture,
// EPasswordCannotProtect) and leave the file as it was.
bool TransformPicture(const std::u16string& path, bool encrypt, const std::u16string& password,
                      const SuspicionAnswer& answer = {});
// The same with the mode as Explorer's verbs pass it (IsEncryptMode).
bool TransformPicture(const std::u16string& path, const std::u16string& modeDigit,
                      const std::u16string& password, const SuspicionAnswer& answer = {});
// A literal mode ("0") would otherwise pick the bool entry: a pointer converts
// to bool before it converts to a string.
inline bool TransformPicture(const std::u16string& path, const char16_t* modeDigit,
                             const std::u16string& password, const SuspicionAnswer& answer = {}) {
  return TransformPicture(path, std::u16string(modeDigit), password, answer);
}
